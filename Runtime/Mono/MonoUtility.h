// Runtime helpers of the scripting bridge: strings, exceptions raised into
// scripts, logging of exceptions thrown by scripts, attachment of foreign
// threads, static and by-name calls, and reflection questions.
//
// Threads: everything here may run on the main thread or on a thread that
// is attached (AttachManagedThread). Calls into scripts from any other
// thread are refused with an error and call nothing.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;
typedef struct _MonoType MonoType;
typedef struct _MonoException MonoException;
typedef struct _MonoReflectionType MonoReflectionType;
class Object;

// Strings. Managed strings are UTF-16, engine strings UTF-8.
// Never null: text that is not valid UTF-8 gives the empty string.
MonoString* MonoStringNew(const char* text);
MonoString* MonoStringNew(const std::string& text);
inline MonoString* ScriptingStringNew(const char* text) { return MonoStringNew(text); }
// Empty for null. Short ASCII strings (at most 256 units) are copied
// directly; the rest go through the runtime's UTF-8 conversion.
std::string MonoStringToCpp(MonoString* string);
inline std::string ScriptingStringToCpp(MonoString* string) { return MonoStringToCpp(string); }

// Exceptions raised into scripts.
//
// Raising does not return to the native caller: the runtime unwinds straight
// into the calling script, past every native frame, and runs no destructor.
// Internal calls therefore record the exception where they find the fault
// and raise it as the last thing they do, after every scoped object is gone
// (ManagedExceptionOnExit does that from its destructor when declared first).
// Raising while the instance-ID map lock or the thread-attachment lock is
// held is refused (logged); the exception stays recorded for the caller.
enum { kManagedExceptionMessageBufferSize = 5120 };

MonoException* MakeManagedExceptionV(MonoImage* image, const char* nameSpace, const char* className,
                                     const char* format, va_list arguments);
MonoException* MakeManagedException(MonoImage* image, const char* nameSpace, const char* className,
                                    const char* format, ...) __attribute__((format(printf, 4, 5)));
// DovedArizez.DuzadException of the engine assembly (System.Exception when
// it is not loaded).
MonoException* MakeDuzadException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One recorded exception per thread; a second replaces the first.
void RecordManagedException(MonoException* exception);
bool HasPendingManagedException();
// Raises the recorded exception, if any, and does not return then.
void RaisePendingManagedException();

class ManagedExceptionOnExit
{
public:
    ManagedExceptionOnExit() = default;
    ~ManagedExceptionOnExit() { RaisePendingManagedException(); }
    ManagedExceptionOnExit(const ManagedExceptionOnExit&) = delete;
    ManagedExceptionOnExit& operator=(const ManagedExceptionOnExit&) = delete;
};

// The seven raisers. Each formats printf style into 5,120 bytes (longer
// messages are cut) and raises at once: call them only from the outermost
// frame of an internal call, holding nothing.
void RaiseNullException(void* object);
void RaiseNullExceptionMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void RaiseDuzadException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bookkeeping of the locks that forbid raising (the bridge's own scoped
// locks count themselves here).
void NoteBridgeLockTaken();
void NoteBridgeLockReleased();

// Logs an exception thrown by a script: its message (after prefix), the
// processed and the raw stack trace, and the file and line of the frame that
// matters, as one engine log entry in the exception mode.
void LogManagedException(MonoObject* exception, int contextInstanceID = 0, const char* prefix = "");
// The file and line of a processed trace: the first "(at file:line)" frame
// inside the project (a relative path, or one under projectFolder), else the
// first frame whose file is relative, else the first frame. Empty and -1
// when the trace has no such frame.
void ExtractFileAndLineFromStackTrace(const std::string& trace, const std::string& projectFolder, std::string& file,
                                      int& line);

// Attachment of foreign threads (audio filters, service completions): four
// slots. The result is the thread's identifier, or 0 when all four slots
// hold other threads. A thread attached twice keeps one slot with count 2.
uintptr_t AttachManagedThread(MonoDomain* domain);
bool DetachManagedThread();
// The calling thread's reference count in the table (0 when it holds none),
// and the number of slots in use.
int GetManagedThreadAttachmentCount();
int GetManagedThreadSlotsInUse();
// True on the runtime's main thread and on attached threads.
bool CurrentThreadMayCallScripts();

// Static and by-name calls. Exceptions are logged and give null.
MonoObject* CallStaticManagedMethod(MonoMethod* method, void** arguments);
MonoObject* CallStaticManagedMethodByName(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments);
MonoObject* CallMethodWithArgumentByName(MonoObject* instance, const char* methodName, MonoObject* argument,
                                         Object* context);
// The first method of that name in the class or its bases, any parameter count.
MonoMethod* FindMethodByName(MonoClass* klass, const char* methodName);

// Reflection.
void RuntimeObjectInit(MonoObject* object);
MonoClass* GetCorlibClass(const char* nameSpace, const char* name);
MonoClass* FindClassInAnyAssembly(const char* nameSpace, const char* name);
MonoClass* TypeToClass(MonoReflectionType* type);
MonoClass* GetParentClass(MonoClass* klass);
bool IsNativeEngineClass(MonoClass* klass);
int ScriptingClassToClassID(MonoClass* klass);
MonoClass* ClassIDToScriptingClass(int classID);
bool MethodHasAttribute(MonoMethod* method, MonoClass* attributeClass);
// A non-null boxed boolean whose byte is not zero.
bool IsTrueBoolean(MonoObject* object);
// The ahead-of-time compiled code of the method, or null where the method
// has none (scripts under the JIT).
void* GetCompiledEntry(MonoDomain* domain, MonoMethod* method);
int GetManagedFieldOffset(MonoClassField* field);
int GetManagedFieldOffsetOrZero(MonoClassField* field);
// The items array field of a core-library List`1, else null.
MonoClassField* GetListItemsField(int typeCode, MonoType* type);
std::string GetNamespaceString(MonoClass* klass);
std::string GetClassNameString(MonoClass* klass);
