/*
 * Puts a counting layer between GL callers and the real entry points. Wrap fills a table with
 * static functions generated per member; a plain GL function pointer carries no object, so they
 * find their instance through s_Active, count the call under their index and forward it to the
 * copied real table. glGetString has its own entry, which looks for an injected answer first. Wrap
 * has to run before an entry of the table is called.
 */
#include "tests/support/gfx/CountingGLFunctions.h"

#include <cstring>

namespace
{
CountingGLFunctions* s_Active = nullptr;

// One counting entry per table member: counts, then calls the real entry.
template <auto Member, int Index, class F>
struct Counter;

// Matching on the pointer type yields the exact return and parameter types, so Call has the
// signature the table member needs.
template <auto Member, int Index, class R, class... A>
struct Counter<Member, Index, R (*)(A...)>
{
    static R Call(A... args)
    {
        CountingGLFunctions* active = CountingGLFunctions::Active();
        active->Note(Index);
        return (active->Real().*Member)(args...);
    }
};

const GLubyte* CountedGetString(GLenum name)
{
    CountingGLFunctions* active = CountingGLFunctions::Active();
    active->Note(kGL_GetString);
    const GLubyte* answer = nullptr;
    if (active->Injected(name, answer))
        return answer;
    return active->Real().GetString(name);
}
} // namespace

CountingGLFunctions::~CountingGLFunctions()
{
    // Destroying an older wrapper must leave a newer active one in place.
    if (s_Active == this)
        s_Active = nullptr;
}

CountingGLFunctions* CountingGLFunctions::Active()
{
    return s_Active;
}

void CountingGLFunctions::Wrap(const GLFunctions& real)
{
    m_Real = real;
    // Starts from an empty table, so entries that real lacks stay unset and callers can still test
    // for them.
    m_Table = GLFunctions();
#define KIT_WRAP(ret, name, params)                                                                             \
    if (m_Real.name != nullptr)                                                                                 \
        m_Table.name = &Counter<&GLFunctions::name, kGL_##name, decltype(GLFunctions::name)>::Call;
    GLES_ALL_FUNCTIONS(KIT_WRAP)
#undef KIT_WRAP
    // glGetString may be answered by the test even where the context has it.
    m_Table.GetString = &CountedGetString;
    s_Active = this;
}

int CountingGLFunctions::Count(const std::string& name) const
{
    for (int index = 0; index < kGLFunctionCount; ++index)
    {
        if (name == GetGLFunctionName(index))
            return m_Counts[index];
    }
    return 0;
}

void CountingGLFunctions::ResetCounts()
{
    for (int& count : m_Counts)
        count = 0;
}

void CountingGLFunctions::InjectString(GLenum name, const char* answer)
{
    // A std::string cannot hold null, so a flag keeps an injected null apart from an injected
    // empty text.
    m_InjectedStrings[name] = Answer{answer == nullptr, answer != nullptr ? answer : ""};
}

bool CountingGLFunctions::Injected(GLenum name, const GLubyte*& answer) const
{
    auto found = m_InjectedStrings.find(name);
    if (found == m_InjectedStrings.end())
    {
        // With a real entry, false makes CountedGetString ask the driver; without one, that call
        // would go through a null pointer.
        if (m_Real.GetString != nullptr)
            return false;
        answer = nullptr; // no context: nothing to ask
        return true;
    }
    answer = found->second.isNull ? nullptr : reinterpret_cast<const GLubyte*>(found->second.text.c_str());
    return true;
}
