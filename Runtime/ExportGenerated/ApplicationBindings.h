// What Application.OpenURL hands URLs to. The platform layer installs its
// opener; until then no URL is opened. Only http and https URLs reach it,
// as one argument, never through a shell.
#pragma once

typedef void (*OpenURLFunction)(const char* url);
void SetOpenURLFunction(OpenURLFunction function);
// Whether OpenURL passes the text on: an http or https URL.
bool IsOpenableURL(const char* url);

typedef struct _MonoObject MonoObject;

// The progress and done state of the engine operation a managed
// AsyncOperation holds (one LoadLevelAsync or RequestUserAuthorization
// made); false for null, any other object and a released operation.
bool GetScriptAsyncOperationState(MonoObject* operation, float& r_progress, bool& r_done);
