// The binding units of this library; each appends its implementations.
#pragma once

#include "Runtime/ExportGenerated/InternalCallTable.h"

#include <vector>

// Units add to the end of the caller's vector, so one vector can collect several of them in turn.
// A new unit needs its declaration here and a call from the code that gathers the lists, or its
// methods stay unbound. This one also carries the ScriptableObject constructor.
void AppendCoreObjectBindings(std::vector<InternalCallBinding>& out);
void AppendTransformBindings(std::vector<InternalCallBinding>& out);
void AppendApplicationBindings(std::vector<InternalCallBinding>& out);
void AppendInputTimeRandomBindings(std::vector<InternalCallBinding>& out);
// Holds the camera and the light's colour as well as the MonoBehaviour constructor.
void AppendBehaviourBindings(std::vector<InternalCallBinding>& out);
void AppendMathBindings(std::vector<InternalCallBinding>& out);
void AppendAssetBindings(std::vector<InternalCallBinding>& out);
void AppendDeviceBindings(std::vector<InternalCallBinding>& out);
void AppendDownloadBindings(std::vector<InternalCallBinding>& out);
void AppendPhysicsBindings(std::vector<InternalCallBinding>& out);
void AppendAnimationBindings(std::vector<InternalCallBinding>& out);
void AppendResourceBindings(std::vector<InternalCallBinding>& out);
// Sources and clips share this unit.
void AppendAudioBindings(std::vector<InternalCallBinding>& out);
void AppendMeshBindings(std::vector<InternalCallBinding>& out);
void AppendTextureBindings(std::vector<InternalCallBinding>& out);
void AppendScreenAndElementBindings(std::vector<InternalCallBinding>& out);
void AppendGUIBindings(std::vector<InternalCallBinding>& out);
void AppendGUIStyleBindings(std::vector<InternalCallBinding>& out);
