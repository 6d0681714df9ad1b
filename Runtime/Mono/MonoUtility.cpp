/*
 * Carries the traffic between engine code and the Mono runtime: strings, exceptions, thread
 * attachment, checked calls and class look-ups. The by-name calls find a method and pass it
 * through a thread check to one invoker, which logs a thrown exception and answers null. Raising
 * goes the other way: an exception is made, recorded for the current thread and thrown into
 * managed code, but only while that thread holds no bridge lock. Threads other than the main one
 * must attach first; a small table under one mutex counts their attachments.
 */
#include "Runtime/Mono/MonoUtility.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
thread_local MonoException* t_PendingException = nullptr;
// Nesting depth of the bridge locks this thread holds; an exception may be raised only at 0.
thread_local int t_HeldBridgeLocks = 0;

// Created at first use, which is process start for every program that links
// the bridge (the attachment functions are reached only after start-up).
Mutex& AttachmentMutex()
{
    // Never deleted, so a thread that detaches while the process shuts down still finds a live
    // mutex.
    static Mutex* mutex = new Mutex();
    return *mutex;
}

// One attached thread. The count is the number of attachments not yet undone, and the other fields
// mean something only while threadID is not 0.
struct ManagedThreadSlot
{
    uintptr_t threadID; // 0 = free
    MonoThread* thread;
    int32_t count;
};
// At most four threads can be attached at once; a fifth gets 0 from AttachManagedThread.
const int kManagedThreadSlots = 4;
ManagedThreadSlot s_Slots[kManagedThreadSlots];

// The slot table relies on this never being 0, the mark of a free slot.
uintptr_t CurrentThreadKey()
{
    return uintptr_t(Thread::GetCurrentThreadID());
}

// Guards the slot table for one scope and counts as a bridge lock meanwhile. A managed exception
// raised inside that scope would unwind without running the destructor and leave the mutex locked.
class AttachmentLock
{
public:
    AttachmentLock()
    {
        AttachmentMutex().Lock();
        NoteBridgeLockTaken();
    }
    ~AttachmentLock()
    {
        NoteBridgeLockReleased();
        AttachmentMutex().Unlock();
    }
};

bool CurrentThreadIsAttached()
{
    const uintptr_t self = CurrentThreadKey();
    AttachmentLock lock;
    for (const ManagedThreadSlot& slot : s_Slots)
        if (slot.threadID == self)
            return true;
    return false;
}

// Answers true when the call must not go on, with the error already reported, so callers just
// return null.
bool RefuseForeignThread(const char* methodName)
{
    if (CurrentThreadMayCallScripts())
        return false;
    std::string message = "Failed to call function ";
    message += methodName != nullptr ? methodName : "";
    message += " because the calling thread is neither the main thread nor attached to the managed runtime";
    ErrorString(message.c_str());
    return true;
}

// Null when the engine image is not loaded or lacks the class; callers then fall back to
// System.Exception.
MonoImage* DuzadExceptionImage()
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    if (image != nullptr && mono_class_from_name(image, "DovedArizez", "DuzadException") != nullptr)
        return image;
    return nullptr;
}

// When the raise goes ahead, control does not come back here or to the caller, so callers must not
// depend on code after this call. It returns only when a held bridge lock puts the raise off.
void RaiseFormatted(MonoImage* image, const char* nameSpace, const char* className, const char* format,
                    va_list arguments)
{
    RecordManagedException(MakeManagedExceptionV(image, nameSpace, className, format, arguments));
    RaisePendingManagedException();
}

std::string ToUTF8(MonoString* string)
{
    return MonoStringToCpp(string);
}

bool IsRelativePath(const std::string& path)
{
    return path.empty() || path[0] != '/';
}

// With an empty project folder, only relative paths count as inside the project.
bool IsInProject(const std::string& file, const std::string& projectFolder)
{
    if (IsRelativePath(file))
        return true;
    return !projectFolder.empty() && file.compare(0, projectFolder.size(), projectFolder) == 0;
}

// Reads the "(at file:line)" frame that starts at or after position; false
// when there is none.
bool NextFrameLocation(const std::string& trace, size_t& position, std::string& file, int& line)
{
    const size_t at = trace.find("(at ", position);
    if (at == std::string::npos)
        return false;
    const size_t start = at + 4;
    const size_t close = trace.find(')', start);
    const size_t colon = trace.rfind(':', close == std::string::npos ? std::string::npos : close);
    // Moved past this "(at " before anything else, so that both the retry below and the caller's
    // next call search further on. Each retry starts at least four characters later, so the
    // recursion ends.
    position = start;
    if (colon == std::string::npos || colon < start)
        return NextFrameLocation(trace, position, file, line);
    file = trace.substr(start, colon - start);
    for (char& c : file)
        if (c == '\\')
            c = '/';
    line = std::atoi(trace.c_str() + colon + 1);
    return true;
}

// Exceptions of a call on an engine object's wrapper are reported against
// that object.
int WrapperContextID(MonoObject* instance, int fallback)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* engineObject = manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
    if (instance != nullptr && engineObject != nullptr && mono_object_isinst(instance, engineObject) != nullptr)
        return WrapperInstanceID(instance);
    return fallback;
}

// Every checked call ends here. Null can mean a void method, a null result or a logged exception,
// and callers cannot tell them apart. A value-type result comes back boxed.
MonoObject* Invoke(MonoMethod* method, void* instance, void** arguments, int contextInstanceID)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, contextInstanceID);
        return nullptr;
    }
    return result;
}
} // namespace

MonoString* MonoStringNew(const char* text)
{
    MonoDomain* domain = mono_domain_get();
    // mono_string_new answers null for text that is not valid UTF-8.
    MonoString* string = mono_string_new(domain, text != nullptr ? text : "");
    // Callers therefore get an empty string, not null, for text that cannot be converted.
    return string != nullptr ? string : mono_string_empty(domain);
}

MonoString* MonoStringNew(const std::string& text)
{
    return MonoStringNew(text.c_str());
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    const mono_unichar2* units = mono_string_chars(string);
    // Short strings of pure ASCII skip Mono's converter and its heap allocation. A string of 256
    // units just fills the buffer, which has no terminator, so the length is passed on explicitly.
    // The first unit of 128 or more ends the loop and sends the whole string to the converter
    // below.
    if (length <= 256)
    {
        char buffer[256];
        bool ascii = true;
        for (int i = 0; i < length && ascii; ++i)
        {
            ascii = units[i] < 128;
            buffer[i] = char(units[i]);
        }
        if (ascii)
            return std::string(buffer, size_t(length));
    }
    char* converted = mono_string_to_utf8(string);
    if (converted == nullptr)
        return std::string();
    std::string result(converted);
    // The converter's buffer belongs to Mono's allocator and must go back to it, after the copy is
    // made.
    mono_free(converted);
    return result;
}

// Formats into a fixed buffer, so a longer message is cut to one character less than the buffer
// size. A null image means the core library. The argument list is used up and cannot be read again
// by the caller.
MonoException* MakeManagedExceptionV(MonoImage* image, const char* nameSpace, const char* className,
                                     const char* format, va_list arguments)
{
    char buffer[kManagedExceptionMessageBufferSize];
    vsnprintf(buffer, sizeof(buffer), format != nullptr ? format : "", arguments);
    return mono_exception_from_name_msg(image != nullptr ? image : mono_get_corlib(), nameSpace, className, buffer);
}

MonoException* MakeManagedException(MonoImage* image, const char* nameSpace, const char* className,
                                    const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    MonoException* exception = MakeManagedExceptionV(image, nameSpace, className, format, arguments);
    va_end(arguments);
    return exception;
}

// Makes the exception without recording or raising it; the caller decides what happens to it.
MonoException* MakeDuzadException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    MonoImage* image = DuzadExceptionImage();
    MonoException* exception = image != nullptr
                                   ? MakeManagedExceptionV(image, "DovedArizez", "DuzadException", format, arguments)
                                   : MakeManagedExceptionV(nullptr, "System", "Exception", format, arguments);
    va_end(arguments);
    return exception;
}

// Holds one exception per thread: a second one recorded before the first is raised replaces it.
void RecordManagedException(MonoException* exception)
{
    t_PendingException = exception;
}

bool HasPendingManagedException()
{
    return t_PendingException != nullptr;
}

// Does nothing when no exception is recorded. Otherwise it does not return, unless this thread
// holds a bridge lock; then it reports an error and keeps the exception recorded, so that a later
// call can raise it.
void RaisePendingManagedException()
{
    if (t_PendingException == nullptr)
        return;
    if (t_HeldBridgeLocks > 0)
    {
        ErrorString("A managed exception may not be raised while the instance-ID map lock or the thread "
                    "attachment lock is held; it is raised when the internal call returns");
        return;
    }
    MonoException* exception = t_PendingException;
    // Cleared before the raise because nothing after mono_raise_exception runs; a stale pointer
    // would make the next check on this thread raise the same exception again.
    t_PendingException = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    // The runtime unwinds past these native frames without returning through
    // them; the address sanitizer must forget their stack poisoning first.
    __asan_handle_no_return();
#endif
    mono_raise_exception(exception);
}

// Whoever takes a bridge lock calls this on the same thread and pairs it with
// NoteBridgeLockReleased. A missing release would put off every later raise on that thread.
void NoteBridgeLockTaken()
{
    ++t_HeldBridgeLocks;
}

void NoteBridgeLockReleased()
{
    --t_HeldBridgeLocks;
}

void RaiseNullException(void*)
{
    RecordManagedException(MakeManagedException(nullptr, "System", "NullReferenceException", "%s", ""));
    RaisePendingManagedException();
}

void RaiseNullExceptionMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(nullptr, "System", "NullReferenceException", format, arguments);
    va_end(arguments);
}

void RaiseOutOfRangeException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(nullptr, "System", "IndexOutOfRangeException", format, arguments);
    va_end(arguments);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(nullptr, "System.Security", "SecurityException", format, arguments);
    va_end(arguments);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(nullptr, "System", className, format, arguments);
    va_end(arguments);
}

void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(nullptr, nameSpace, className, format, arguments);
    va_end(arguments);
}

void RaiseDuzadException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    MonoImage* image = DuzadExceptionImage();
    if (image != nullptr)
        RaiseFormatted(image, "DovedArizez", "DuzadException", format, arguments);
    else
        RaiseFormatted(nullptr, "System", "Exception", format, arguments);
    va_end(arguments);
}

// Picks the source position to show for an exception. The first frame wins if it lies in the
// project; otherwise the first later frame with a relative path does, and failing that the first
// frame is kept. With project folder "/proj" and frames "/build/Core.cs:10" then "Assets/A.cs:5",
// the answer is "Assets/A.cs" and 5. A trace without locations gives an empty file and -1.
void ExtractFileAndLineFromStackTrace(const std::string& trace, const std::string& projectFolder, std::string& file,
                                      int& line)
{
    file.clear();
    line = -1;
    size_t position = 0;
    std::string firstFile;
    int firstLine = -1;
    if (!NextFrameLocation(trace, position, firstFile, firstLine))
        return;
    file = firstFile;
    line = firstLine;
    if (IsInProject(firstFile, projectFolder))
        return;
    std::string nextFile;
    int nextLine = -1;
    while (NextFrameLocation(trace, position, nextFile, nextLine))
    {
        if (IsRelativePath(nextFile))
        {
            file = nextFile;
            line = nextLine;
            return;
        }
    }
}

// Turns a managed exception into one log entry in three steps: managed code extracts message and
// raw trace, managed code tidies the trace, and the tidied trace supplies file and line. Both
// managed calls use mono_runtime_invoke directly, not Invoke, because Invoke logs through this
// method and a failing helper would recurse.
void LogManagedException(MonoObject* exception, int contextInstanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    MonoManager* manager = GetMonoManagerIfExists();
    MonoMethod* extract = manager != nullptr ? manager->GetCommonClasses().extractStringFromExceptionInternal : nullptr;
    std::string message;
    std::string rawTrace;
    bool hasRawTrace = false;
    if (extract != nullptr)
    {
        MonoString* managedMessage = nullptr;
        MonoString* managedTrace = nullptr;
        // The two strings are passed by address so that the managed method can fill them in.
        void* arguments[] = {exception, &managedMessage, &managedTrace};
        MonoObject* second = nullptr;
        mono_runtime_invoke(extract, nullptr, arguments, &second);
        if (second != nullptr)
        {
            std::string text = "Couldn't extract exception string from exception (another exception of class '";
            text += mono_class_get_name(mono_object_get_class(second));
            text += "' was thrown while processing the stack trace)";
            ErrorString(text.c_str());
            return;
        }
        message = ToUTF8(managedMessage);
        if (managedTrace != nullptr)
        {
            rawTrace = ToUTF8(managedTrace);
            // Kept apart from an empty trace: with no trace at all, the log gets null instead of
            // an empty string.
            hasRawTrace = true;
        }
    }
    else
    {
        // Without the extraction method, the class name is all that gets logged, with no trace.
        message = mono_class_get_name(mono_object_get_class(exception));
    }
    if (prefix != nullptr && prefix[0] != '\0')
        message = prefix + message;

    std::string file;
    int line = -1;
    std::string processed;
    if (!rawTrace.empty())
    {
        MonoMethod* postprocess = manager != nullptr ? manager->GetCommonClasses().postprocessStacktrace : nullptr;
        if (postprocess != nullptr)
        {
            MonoBoolean strip = 1;
            // A reference argument is passed as the object itself, a value-type argument as the
            // address of its value.
            void* arguments[] = {MonoStringNew(rawTrace), &strip};
            MonoObject* second = nullptr;
            MonoObject* result = mono_runtime_invoke(postprocess, nullptr, arguments, &second);
            // Failure here costs only the tidied trace and the source position; the message and
            // raw trace are still logged.
            if (second != nullptr)
                PrintConsole("Failed to postprocess stacktrace\n");
            else
                processed = ToUTF8(reinterpret_cast<MonoString*>(result));
        }
        ExtractFileAndLineFromStackTrace(processed, GetBaseDirectory(), file, line);
    }
    LogMessageWithStackTrace(message.c_str(), processed.c_str(), hasRawTrace ? rawTrace.c_str() : nullptr, 0,
                             file.c_str(), line, kLogModeScriptException, contextInstanceID, 0);
}

// Attaches the calling thread, or counts one more attachment if it already has a slot. Answers the
// thread's key, or 0 when all slots are taken; then nothing was attached and there is nothing to
// undo. On a repeated attachment the domain argument is ignored.
uintptr_t AttachManagedThread(MonoDomain* domain)
{
    const uintptr_t self = CurrentThreadKey();
    AttachmentLock lock;
    // The whole table is searched for this thread before a free slot is taken; otherwise a thread
    // could end up with two slots and its count would be split.
    for (ManagedThreadSlot& slot : s_Slots)
    {
        if (slot.threadID == self)
        {
            ++slot.count;
            return self;
        }
    }
    for (ManagedThreadSlot& slot : s_Slots)
    {
        if (slot.threadID == 0)
        {
            slot.threadID = self;
            slot.thread = mono_thread_attach(domain != nullptr ? domain : mono_get_root_domain());
            slot.count = 1;
            return self;
        }
    }
    return 0;
}

// Undoes one attachment of the calling thread. After two attaches, the first detach leaves the
// count at 1 and the thread attached; the second leaves the runtime and frees the slot. False
// means the thread held no slot.
bool DetachManagedThread()
{
    const uintptr_t self = CurrentThreadKey();
    AttachmentLock lock;
    for (ManagedThreadSlot& slot : s_Slots)
    {
        if (slot.threadID != self)
            continue;
        if (--slot.count == 0)
        {
            mono_thread_detach(slot.thread);
            slot = ManagedThreadSlot{0, nullptr, 0};
        }
        return true;
    }
    return false;
}

int GetManagedThreadAttachmentCount()
{
    const uintptr_t self = CurrentThreadKey();
    AttachmentLock lock;
    for (const ManagedThreadSlot& slot : s_Slots)
        if (slot.threadID == self)
            return slot.count;
    return 0;
}

int GetManagedThreadSlotsInUse()
{
    AttachmentLock lock;
    int used = 0;
    for (const ManagedThreadSlot& slot : s_Slots)
        used += slot.threadID != 0 ? 1 : 0;
    return used;
}

// The main thread needs no slot, and testing it first spares it the attachment lock.
bool CurrentThreadMayCallScripts()
{
    return CurrentThreadIsMainManagedThread() || CurrentThreadIsAttached();
}

// Exceptions are logged with context 0, that is, against no object. The arguments need one entry
// per parameter; null will do when there are none.
MonoObject* CallStaticManagedMethod(MonoMethod* method, void** arguments)
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return nullptr;
    }
    if (RefuseForeignThread(mono_method_get_name(method)))
        return nullptr;
    return Invoke(method, nullptr, arguments, 0);
}

MonoObject* CallStaticManagedMethodByName(MonoClass* klass, const char* methodName, void** arguments)
{
    // The -1 accepts any number of parameters, so the caller must know how many entries the found
    // method reads from its arguments.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        char text[1024];
        snprintf(text, sizeof(text), "Couldn't call method %s in class %s because it wasn't found.", methodName,
                 klass != nullptr ? mono_class_get_name(klass) : "");
        ErrorString(text);
        return nullptr;
    }
    return CallStaticManagedMethod(method, arguments);
}

MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoMethod* method = manager != nullptr ? manager->FindClassInEngineNamespaces(className, methodName) : nullptr;
    if (method == nullptr)
    {
        char text[1024];
        snprintf(text, sizeof(text), "Couldn't call method %s because the method %s couldn't be found.", methodName,
                 methodName);
        ErrorString(text);
        return nullptr;
    }
    return CallStaticManagedMethod(method, arguments);
}

// Asks the class itself before its bases, so a derived method hides a base method of the same
// name, whatever their parameters.
MonoMethod* FindMethodByName(MonoClass* klass, const char* methodName)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
        if (MonoMethod* method = mono_class_get_method_from_name(current, methodName, -1))
            return method;
    return nullptr;
}

// Calls a method by name with one optional argument. A method without parameters is called and the
// argument dropped; a method with one parameter is called directly if the argument fits its type,
// and through a managed helper if not. A null argument for a method that takes one, or a method
// with more parameters, is an error. Static methods work too, but an instance is still needed to
// find the class.
MonoObject* CallMethodWithArgumentByName(MonoObject* instance, const char* methodName, MonoObject* argument,
                                         Object* context)
{
    const int contextID = context != nullptr ? context->GetInstanceID() : 0;
    char text[2048];
    if (instance == nullptr)
    {
        snprintf(text, sizeof(text), "Failed to call function %s because the instance was null", methodName);
        ErrorStringObject(text, contextID);
        return nullptr;
    }
    MonoClass* klass = mono_object_get_class(instance);
    MonoMethod* method = FindMethodByName(klass, methodName);
    if (method == nullptr)
    {
        ErrorStringObject("Failed to call function because it was null", contextID);
        return nullptr;
    }
    if (RefuseForeignThread(methodName))
        return nullptr;
    const bool isStatic = (mono_method_get_flags(method, nullptr) & 0x0010) != 0;
    // Mono expects no target for a static method.
    void* target = isStatic ? nullptr : instance;

    MonoMethodSignature* signature = mono_method_signature(method);
    const int parameterCount = int(mono_signature_get_param_count(signature));
    // Refusals are reported against the caller's context, but exceptions thrown by the method
    // against the instance itself when it is an engine wrapper.
    if (parameterCount == 0)
        return Invoke(method, target, nullptr, WrapperContextID(instance, contextID));
    // The null case is worded first: with no argument and two parameters, the message says "with
    // no parameters" and "requires 2".
    if (argument == nullptr || parameterCount > 1)
    {
        snprintf(text, sizeof(text), "Failed to call function %s of class %s\n", methodName, mono_class_get_name(klass));
        std::string message = text;
        if (argument == nullptr)
            snprintf(text, sizeof(text), "Calling function %s with no parameters but the function requires %d.",
                     methodName, parameterCount);
        else
            snprintf(text, sizeof(text), "Calling function %s with 1 parameter but the function requires %d.",
                     methodName, parameterCount);
        message += text;
        ErrorStringObject(message.c_str(), contextID);
        return nullptr;
    }

    // From here on there is exactly one parameter and a non-null argument, so a single step of the
    // iterator is enough.
    void* iterator = nullptr;
    MonoType* parameterType = mono_signature_get_params(signature, &iterator);
    const int parameterCode = mono_type_get_type(parameterType);
    MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentCode = mono_type_get_type(mono_class_get_type(argumentClass));
    void* passed = nullptr;
    bool fits = false;
    // Primitive types must match exactly, with no widening: a boxed int for a float parameter does
    // not fit and goes to the managed helper. Unboxing gives the address of the value, which is
    // the form Mono takes value types in.
    if (parameterCode >= MONO_TYPE_BOOLEAN && parameterCode <= MONO_TYPE_R8)
    {
        fits = argumentCode == parameterCode;
        passed = fits ? mono_object_unbox(argument) : nullptr;
    }
    else if (parameterCode == MONO_TYPE_OBJECT)
    {
        // A System.Object parameter takes the argument as it is, boxed values included.
        fits = true;
        passed = argument;
    }
    else if (mono_class_is_valuetype(parameterClass))
    {
        // Structs and enums have no subclasses, so only the very same class fits.
        fits = argumentClass == parameterClass;
        passed = fits ? mono_object_unbox(argument) : nullptr;
    }
    else
    {
        // For reference types, a derived class or an implemented interface fits as well, and the
        // object pointer itself is passed.
        fits = mono_object_isinst(argument, parameterClass) != nullptr;
        passed = argument;
    }
    const int exceptionContext = WrapperContextID(instance, contextID);
    if (fits)
    {
        void* arguments[] = {passed};
        return Invoke(method, target, arguments, exceptionContext);
    }

    // The argument did not fit, so the helper gets the name and argument instead of the method
    // found above. If the manager or the helper is not available, the call is dropped and null
    // returned without a report.
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    MonoString* name = MonoStringNew(methodName);
    if (isStatic)
    {
        MonoMethod* invokeStatic = manager->GetCommonClasses().invokeStatic;
        if (invokeStatic == nullptr)
            return nullptr;
        // For a static method, the type object of the instance's class stands where the instance
        // would be.
        void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)), name, argument};
        return Invoke(invokeStatic, nullptr, arguments, exceptionContext);
    }
    MonoMethod* invokeMember = manager->GetCommonClasses().invokeMember;
    if (invokeMember == nullptr)
        return nullptr;
    void* arguments[] = {instance, name, argument};
    return Invoke(invokeMember, nullptr, arguments, exceptionContext);
}

// Runs the parameterless constructor on an object that is already allocated. A class without one
// is left as it is. If the constructor throws, the exception is logged and the object stays as far
// as it got.
void RuntimeObjectInit(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(object);
    MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 0);
    if (constructor == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(constructor, object, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

MonoClass* GetCorlibClass(const char* nameSpace, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

namespace
{
struct ClassSearch
{
    const char* nameSpace;
    const char* name;
    MonoClass* found;
};

// The visit cannot be stopped early, so if several assemblies define the class, the last one
// visited wins.
void SearchAssembly(void* assembly, void* user)
{
    ClassSearch* search = static_cast<ClassSearch*>(user);
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    if (MonoClass* klass = mono_class_from_name(image, search->nameSpace, search->name))
        search->found = klass;
}
} // namespace

MonoClass* FindClassInAnyAssembly(const char* nameSpace, const char* name)
{
    ClassSearch search = {nameSpace, name, nullptr};
    mono_assembly_foreach(SearchAssembly, &search);
    return search.found;
}

MonoClass* TypeToClass(MonoReflectionType* type)
{
    return type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
}

MonoClass* GetParentClass(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_parent(klass) : nullptr;
}

// True for classes of the engine image other than MonoBehaviour and those derived from it. Whether
// the class has a native counterpart is not checked, and while the MonoBehaviour class is unknown,
// the whole image answers true.
bool IsNativeEngineClass(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (klass == nullptr || manager == nullptr || manager->GetEngineImage() == nullptr)
        return false;
    if (mono_class_get_image(klass) != manager->GetEngineImage())
        return false;
    MonoClass* behaviour = manager->GetCommonClasses().monoBehaviour;
    return behaviour == nullptr || !mono_class_is_subclass_of(klass, behaviour, 0);
}

// Climbs from the class to the nearest base in the engine namespace whose name the object system
// knows. A script class Player outside that namespace, derived from MonoBehaviour, is passed over
// and gives the ID of MonoBehaviour. An engine class with no ID of its own takes that of a base;
// -1 means none was found.
int ScriptingClassToClassID(MonoClass* klass)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (std::strcmp(mono_class_get_namespace(current), "DovedArizez") != 0)
            continue;
        const char* name = mono_class_get_name(current);
        // ScriptableObject shares the native class of MonoBehaviour, so its name is swapped before
        // the look-up.
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::ClassIDOfName(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoClass* ClassIDToScriptingClass(int classID)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

bool MethodHasAttribute(MonoMethod* method, MonoClass* attributeClass)
{
    if (method == nullptr || attributeClass == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    // The attribute list belongs to the caller, so the answer is taken first and the list freed on
    // the way out.
    mono_custom_attrs_free(attributes);
    return has;
}

// Only a boxed System.Boolean can be true; null, as a void method or a logged exception returns,
// and other types read as false.
bool IsTrueBoolean(MonoObject* object)
{
    if (object == nullptr || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(object)) != 0;
}

void* GetCompiledEntry(MonoDomain*, MonoMethod* method)
{
    // With compiled modules registered the runtime answers with a module's
    // code (compiling only what the modules lack); under the JIT alone there
    // is none.
    if (method == nullptr || !AreAheadOfTimeModulesRegistered())
        return nullptr;
    return mono_compile_method(method);
}

// Mono counts the offset from the start of the object, header included, so it is added to the
// object's address. For a struct field the header is counted too and must be subtracted when
// working on unboxed data.
int GetManagedFieldOffset(MonoClassField* field)
{
    return int(mono_field_get_offset(field));
}

// An instance field lies after the object header, so 0 cannot be mistaken for a real one.
int GetManagedFieldOffsetOrZero(MonoClassField* field)
{
    return field != nullptr ? GetManagedFieldOffset(field) : 0;
}

// Finds the backing array field of a generic list, or null for any other type. The image test
// keeps out a class from another assembly that is also named List with one type parameter.
MonoClassField* GetListItemsField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    if (klass == nullptr || std::strcmp(mono_class_get_name(klass), "List`1") != 0 ||
        mono_class_get_image(klass) != mono_get_corlib())
        return nullptr;
    if (MonoClassField* items = mono_class_get_field_from_name(klass, "_items"))
        return items;
    void* iterator = nullptr;
    // If the field goes by another name, the second field in Mono's order is taken: this call only
    // moves the iterator past the first.
    mono_class_get_fields(klass, &iterator);
    return mono_class_get_fields(klass, &iterator);
}

// A class in the global namespace gives the same empty string as a null class.
std::string GetNamespaceString(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_namespace(klass) : "";
}

std::string GetClassNameString(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "";
}
