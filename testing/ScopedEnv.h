#pragma once
// Sets an environment variable for the lifetime of a scope and restores it
// afterwards (unset again when it was not set).
#include <cstdlib>
#include <ctime>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_had ? m_old.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const char* value)
    {
        if (value)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
        tzset(); // a change of TZ takes effect at once
    }

    std::string m_name;
    bool m_had = false;
    std::string m_old;
};
