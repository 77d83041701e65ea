// Sets environment variables for one test and restores them afterwards.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

// Each change first appends the variable's earlier state to one list, which the destructor plays
// back.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        // Newest first: after set("A", "1") and set("A", "2"), the entry written back last is the
        // oldest, the state before both.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            // Null marks a variable that was not set, unlike one set to nothing.
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void set(const char* name, const QByteArray& value) {
        save(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name) {
        m_saved.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    }
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
