// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The OBJ/MTL parser compiled into the model kit's fuzzer, so that its own code is
// instrumented and sanitized like ours (the system's shared library is neither). The
// fuzzer's definitions take precedence over the shared library's at link time.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
