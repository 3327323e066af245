#pragma once
// Counts the steps of the walks whose cost must grow with their input, not with its square: the slot rows, the
// PDO assignment, the catalogue look-ups of the default modules and of the OXL import. Tests install a meter and
// bound the count by the size of what they fed in; without a meter a step costs one test of a null pointer.

#include <cstdint>

namespace workmeter {

inline thread_local std::int64_t *t_steps = nullptr;

inline void step()
{
    if (t_steps)
        ++*t_steps;
}

// Counts the steps taken on this thread while it lives.
class Meter
{
public:
    Meter() : m_outer(t_steps) { t_steps = &m_steps; }
    ~Meter() { t_steps = m_outer; }
    Meter(const Meter &) = delete;
    Meter &operator=(const Meter &) = delete;
    std::int64_t steps() const { return m_steps; }

private:
    std::int64_t m_steps = 0;
    std::int64_t *m_outer;
};

} // namespace workmeter
