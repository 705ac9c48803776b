// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Base of every lazily created service: Get() makes the instance on first use,
// Release() destroys it; a later Get() makes a fresh one.
#pragma once

template <class T>
class TSingleton {
public:
    virtual ~TSingleton() = default;

    static T* Get()
    {
        if (instance == nullptr) {
            instance = new T;
        }
        return instance;
    }

    static void Release()
    {
        T* doomed = instance;
        instance = nullptr;
        delete doomed;
    }

    // True while an instance exists; lets callers avoid creating one by asking.
    static bool Exists() { return instance != nullptr; }

private:
    static inline T* instance = nullptr;
};
