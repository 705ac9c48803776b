// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/WireRecords.h"

namespace {

// A Walk is built with its ids set to the requested order, and the record, reader and offset are
// handed to wire::ReadFields.
template <class Record>
void ReadRecord(Record& record, CWireReader& in, size_t offset, IdOrder order)
{
    wire::Walk walk;
    walk.ids = order;
    wire::ReadFields(record, in, offset, walk);
}

template <class Record>
void WriteRecord(const Record& record, CWireWriter& out, size_t offset, IdOrder order)
{
    wire::Walk walk;
    walk.ids = order;
    wire::WriteFields(record, out, offset, walk);
}

} // namespace

// GameInfo is the only record whose id byte order comes from the caller; the declaration defaults
// it to IdOrder::BigEndian.
void GameInfo::Read(CWireReader& in, size_t offset, IdOrder order)
{
    ReadRecord(*this, in, offset, order);
}

void GameInfo::Write(CWireWriter& out, size_t offset, IdOrder order) const
{
    WriteRecord(*this, out, offset, order);
}

// PlayerIdent and the records after it always pass IdOrder::BigEndian, whatever the caller would
// want.
void PlayerIdent::Read(CWireReader& in, size_t offset)
{
    ReadRecord(*this, in, offset, IdOrder::BigEndian);
}

void PlayerIdent::Write(CWireWriter& out, size_t offset) const
{
    WriteRecord(*this, out, offset, IdOrder::BigEndian);
}

void ScoreRecord::Read(CWireReader& in, size_t offset)
{
    ReadRecord(*this, in, offset, IdOrder::BigEndian);
}

void ScoreRecord::Write(CWireWriter& out, size_t offset) const
{
    WriteRecord(*this, out, offset, IdOrder::BigEndian);
}

void PlayerStateBlock::Read(CWireReader& in, size_t offset)
{
    ReadRecord(*this, in, offset, IdOrder::BigEndian);
}

void PlayerStateBlock::Write(CWireWriter& out, size_t offset) const
{
    WriteRecord(*this, out, offset, IdOrder::BigEndian);
}

void LevelEntry::Read(CWireReader& in, size_t offset)
{
    ReadRecord(*this, in, offset, IdOrder::BigEndian);
}

void LevelEntry::Write(CWireWriter& out, size_t offset) const
{
    WriteRecord(*this, out, offset, IdOrder::BigEndian);
}
