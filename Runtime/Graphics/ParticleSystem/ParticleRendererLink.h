// What the particle system and its renderer ask of each other, without
// either unit including the other's headers (the transform's and the
// device's headers cannot meet in one unit).
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class Component;
class ParticleSystem;

// The renderer on system's game object: its sort and render modes.
bool GetParticleRendererModes(ParticleSystem& system, int& sortMode, int& renderMode);
bool HasOwnParticleRenderer(ParticleSystem& system);
// Hands the world box to the renderer on system's game object, if any.
void SetParticleRendererBounds(ParticleSystem& system, const AABB& worldBounds);
// The component's world-to-local matrix without scale (identity without a transform).
Matrix4x4f GetWorldToLocalNoScale(Component& component);
