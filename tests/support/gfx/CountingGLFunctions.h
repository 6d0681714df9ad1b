// The kit's GL table: wraps a real GLFunctions table, counts the calls of
// every entry point, and lets a test decide what glGetString answers for a
// name (including null) without a driver that says so.
//
// One instance is active at a time (the last one Wrap was called on);
// install its Table() with SetGLFunctions.
#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include <map>
#include <string>

class CountingGLFunctions
{
public:
    CountingGLFunctions() = default;
    ~CountingGLFunctions();
    CountingGLFunctions(const CountingGLFunctions&) = delete;
    CountingGLFunctions& operator=(const CountingGLFunctions&) = delete;

    // Takes real (copied) and makes this the active wrapper; every entry of
    // real that is set gets a counting entry in Table().
    void Wrap(const GLFunctions& real);
    const GLFunctions& Table() const { return m_Table; }
    const GLFunctions& Real() const { return m_Real; }

    int Count(int index) const { return index >= 0 && index < kGLFunctionCount ? m_Counts[index] : 0; }
    // By GL name, e.g. "glClear".
    int Count(const std::string& name) const;
    void ResetCounts();

    // glGetString(name) answers answer (null allowed) until cleared.
    void InjectString(GLenum name, const char* answer);
    void ClearInjectedStrings() { m_InjectedStrings.clear(); }

    // For the counting entries.
    static CountingGLFunctions* Active();
    void Note(int index) { ++m_Counts[index]; }
    bool Injected(GLenum name, const GLubyte*& answer) const;

private:
    GLFunctions m_Real;
    GLFunctions m_Table;
    int m_Counts[kGLFunctionCount] = {};
    struct Answer
    {
        bool isNull;
        std::string text;
    };
    std::map<GLenum, Answer> m_InjectedStrings;
};
