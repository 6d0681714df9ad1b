// The render manager as far as the player needs it: a global manager in
// slot 6 that start-up preloads from "mainData". It serializes nothing;
// camera rendering stays behind PlayerHooks (RenderCameras,
// RenderOffscreenCameras) until the camera subsystem takes this class over.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class RenderManager : public GlobalGameManager
{
public:
    enum { kClassID = 30 };
    RenderManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "RenderManager"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;
};

template <class TransferFunction>
void RenderManager::Transfer(TransferFunction& transfer)
{
}
