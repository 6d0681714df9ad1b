// Makes a recording device current for code that cannot include the device's
// headers beside the transform's (their transform-type names clash).
#pragma once

void InstallRecordingDevice();
void RemoveRecordingDevice();
