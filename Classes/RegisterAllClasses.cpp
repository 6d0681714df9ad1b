// Registration of every engine class of this program by ClassID, and the
// wiring between the libraries whose classes it lists, installed with the
// classes' start-up: a source's body velocity, the text mesh's hand-over to
// its renderer, and the users of the mesh filter's mesh and of the object's
// bounds.
//
// Three classes have no code in the libraries this list links: the script
// classes (MonoBehaviour, MonoScript, MonoManager) live in the scripting
// library. Each is registered here with a
// placeholder: its real name, base and abstract flag, and a factory that
// makes an object of one of its bases answering the class's ClassID, so the
// derivation matrix is exact. A class registered earlier keeps its entry:
// programs that run scripts call RegisterScriptingClasses first, so the real
// script classes are registered in place of the placeholders.
#include "Classes/RegisterAllClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Adds a ClassID chosen at run time to an existing engine class. The C++ type depends on Base
// alone, so two placeholders with the same base would share it; the ID is therefore kept in the
// object and not in the type. Apart from GetClassID the object behaves as Base does.
template <class Base>
class PlaceholderObject : public Base
{
public:
    // Takes only the label and the mode, the pair ProducePlaceholder passes to ProduceObject, so
    // the ID starts at 0 and is filled in afterwards. Until then the object answers 0, and a
    // GetClassID call made from Base's constructor still reaches Base's own version.
    PlaceholderObject(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode), m_PlaceholderClassID(0) {}
    int GetClassID() const override { return m_PlaceholderClassID; }
    // Public because ProducePlaceholder, a free function, writes it after construction.
    int m_PlaceholderClassID;
};

// Placeholders of classes derived from Behaviour join no manager.
class PlaceholderBehaviour : public Behaviour
{
public:
    PlaceholderBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The two empty overrides belong together: an object that was never added has nothing to be
    // taken out of.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Factory for one row of kPlaceholders. An ObjectFactory receives just a label and a mode, so the
// ID has to be part of the function itself: ProducePlaceholder<114, PlaceholderBehaviour> and
// ProducePlaceholder<115, NamedObject> are two separate functions.
template <int ID, class Base>
Object* ProducePlaceholder(MemoryLabel label, ObjectCreationMode mode)
{
    Object* object = ProduceObject<PlaceholderObject<Base>>(label, mode);
    // A null result is passed on to the caller. Otherwise the downcast is valid because the object
    // was made as exactly this type just above; the Base in both places must stay the same, or the
    // ID would be written through a pointer of the wrong type.
    if (object != nullptr)
        static_cast<PlaceholderObject<Base>*>(object)->m_PlaceholderClassID = ID;
    return object;
}

// A row holds the arguments of Object::RegisterClass, but in another order: the name comes before
// the base's ID, and isAbstract before the size and the factory. Rows are filled by position, so
// moving a field here means moving it in the rows of kPlaceholders too.
struct PlaceholderClass
{
    int classID;
    const char* name;
    // The parent in the registered hierarchy, which need not be the direct C++ base: MonoBehaviour
    // names 8, while its object derives from the helper PlaceholderBehaviour, which is not
    // registered as a class.
    int baseClassID;
    bool isAbstract;
    // Must be the sizeof of the type the factory makes. A row spells the two separately, so a
    // change of base class has to be made in both.
    size_t size;
    ObjectFactory factory;
};

// ClassID order.
const PlaceholderClass kPlaceholders[] = {
    {114, "MonoBehaviour", 8, false, sizeof(PlaceholderObject<PlaceholderBehaviour>), ProducePlaceholder<114, PlaceholderBehaviour>},
    {115, "MonoScript", 49, false, sizeof(PlaceholderObject<NamedObject>), ProducePlaceholder<115, NamedObject>},
    {116, "MonoManager", 6, false, sizeof(PlaceholderObject<GlobalGameManager>), ProducePlaceholder<116, GlobalGameManager>},
};

// Declared ahead because this function and RegisterPlaceholder call each other. The recursion
// ends, since the bases named in the table (8, 49 and 6) are not themselves rows of it.
void RegisterClassByID(int classID);

void RegisterPlaceholder(const PlaceholderClass& entry)
{
    // The base has to be registered before a derived class refers to it. In ascending order 8 and
    // 49 have had their callbacks by the time 114 and 115 run. ID 6 has no callback in
    // RegisterAllClasses, so MonoManager relies on this check: if no earlier registration brought
    // 6 in, it is asked for here.
    if (!Object::IsClassRegistered(entry.baseClassID))
        RegisterClassByID(entry.baseClassID);
    Object::RegisterClass(entry.classID, entry.baseClassID, entry.name, entry.size, entry.factory, entry.isAbstract);
}

// Turns a ClassID into the registration call of its class. The switch is tried first and
// kPlaceholders only afterwards, so a class given a case takes precedence over a row with the same
// ID. An ID found in neither place registers nothing and gives no sign of it.
void RegisterClassByID(int classID)
{
    // Case labels must be distinct constants, so two classes with an equal kClassID stop the build
    // here. A new class needs a case in this switch and a line in RegisterAllClasses: the case
    // alone runs only when the class is asked for as a base, and the line alone ends in the search
    // below without a match.
    switch (classID)
    {
    case 0:
        Object::RegisterObjectClass();
        return;
    case EditorExtension::kClassID:
        EditorExtension::RegisterClass();
        return;
    case NamedObject::kClassID:
        NamedObject::RegisterClass();
        return;
    case GameManager::kClassID:
        GameManager::RegisterClass();
        return;
    case GlobalGameManager::kClassID:
        GlobalGameManager::RegisterClass();
        return;
    case LevelGameManager::kClassID:
        LevelGameManager::RegisterClass();
        return;
    case GameObject::kClassID:
        GameObject::RegisterClass();
        return;
    case Component::kClassID:
        Component::RegisterClass();
        return;
    case Transform::kClassID:
        Transform::RegisterClass();
        return;
    case TagManager::kClassID:
        TagManager::RegisterClass();
        return;
    case TimeManager::kClassID:
        TimeManager::RegisterClass();
        return;
    case Behaviour::kClassID:
        Behaviour::RegisterClass();
        return;
    case InputManager::kClassID:
        InputManager::RegisterClass();
        return;
    case DelayedCallManager::kClassID:
        DelayedCallManager::RegisterClass();
        return;
    case NotificationManager::kClassID:
        NotificationManager::RegisterClass();
        return;
    case QualitySettings::kClassID:
        QualitySettings::RegisterClass();
        return;
    case PlayerSettings::kClassID:
        PlayerSettings::RegisterClass();
        return;
    case BuildSettings::kClassID:
        BuildSettings::RegisterClass();
        return;
    case AssetBundle::kClassID:
        AssetBundle::RegisterClass();
        return;
    case ResourceManager::kClassID:
        ResourceManager::RegisterClass();
        return;
    case RenderManager::kClassID:
        RenderManager::RegisterClass();
        return;
    case Camera::kClassID:
        Camera::RegisterClass();
        return;
    case Texture::kClassID:
        Texture::RegisterClass();
        return;
    case Texture2D::kClassID:
        Texture2D::RegisterClass();
        return;
    case Cubemap::kClassID:
        Cubemap::RegisterClass();
        return;
    case RenderTexture::kClassID:
        RenderTexture::RegisterClass();
        return;
    case PreloadData::kClassID:
        PreloadData::RegisterClass();
        return;
    case Mesh::kClassID:
        Mesh::RegisterClass();
        return;
    case MeshRenderer::kClassID:
        MeshRenderer::RegisterClass();
        return;
    case MeshFilter::kClassID:
        MeshFilter::RegisterClass();
        return;
    case SkinnedMeshRenderer::kClassID:
        SkinnedMeshRenderer::RegisterClass();
        return;
    case Font::kClassID:
        Font::RegisterClass();
        return;
    case AnimationClip::kClassID:
        AnimationClip::RegisterClass();
        return;
    case AnimationManager::kClassID:
        AnimationManager::RegisterClass();
        return;
    case NetworkManager::kClassID:
        NetworkManager::RegisterClass();
        return;
    case MasterServerInterface::kClassID:
        MasterServerInterface::RegisterClass();
        return;
    case NetworkView::kClassID:
        NetworkView::RegisterClass();
        return;
    case Animation::kClassID:
        Animation::RegisterClass();
        return;
    case Rigidbody::kClassID:
        Rigidbody::RegisterClass();
        return;
    case PhysicsManager::kClassID:
        PhysicsManager::RegisterClass();
        return;
    case Collider::kClassID:
        Collider::RegisterClass();
        return;
    case BoxCollider::kClassID:
        BoxCollider::RegisterClass();
        return;
    case SphereCollider::kClassID:
        SphereCollider::RegisterClass();
        return;
    case CapsuleCollider::kClassID:
        CapsuleCollider::RegisterClass();
        return;
    case MeshCollider::kClassID:
        MeshCollider::RegisterClass();
        return;
    case Duzad::Joint::kClassID:
        Duzad::Joint::RegisterClass();
        return;
    case Duzad::HingeJoint::kClassID:
        Duzad::HingeJoint::RegisterClass();
        return;
    case ConstantForce::kClassID:
        ConstantForce::RegisterClass();
        return;
    case CharacterController::kClassID:
        CharacterController::RegisterClass();
        return;
    case NavMeshLayers::kClassID:
        NavMeshLayers::RegisterClass();
        return;
    case PhysicMaterial::kClassID:
        PhysicMaterial::RegisterClass();
        return;
    case Renderer::kClassID:
        Renderer::RegisterClass();
        return;
    case Duzad::Scene::kClassID:
        Duzad::Scene::RegisterClass();
        return;
    case LightmapSettings::kClassID:
        LightmapSettings::RegisterClass();
        return;
    case LODGroup::kClassID:
        LODGroup::RegisterClass();
        return;
    case RenderSettings::kClassID:
        RenderSettings::RegisterClass();
        return;
    case Light::kClassID:
        Light::RegisterClass();
        return;
    case NavMeshSettings::kClassID:
        NavMeshSettings::RegisterClass();
        return;
    case AudioManager::kClassID:
        AudioManager::RegisterClass();
        return;
    case AudioBehaviour::kClassID:
        AudioBehaviour::RegisterClass();
        return;
    case AudioSource::kClassID:
        AudioSource::RegisterClass();
        return;
    case AudioListener::kClassID:
        AudioListener::RegisterClass();
        return;
    case AudioClip::kClassID:
        AudioClip::RegisterClass();
        return;
    case TextAsset::kClassID:
        TextAsset::RegisterClass();
        return;
    case Shader::kClassID:
        Shader::RegisterClass();
        return;
    case Duzad::Material::kClassID:
        Duzad::Material::RegisterClass();
        return;
    case ScriptMapper::kClassID:
        ScriptMapper::RegisterClass();
        return;
    case ParticleEmitter::kClassID:
        ParticleEmitter::RegisterClass();
        return;
    case FlareLayer::kClassID:
        FlareLayer::RegisterClass();
        return;
    case HaloManager::kClassID:
        HaloManager::RegisterClass();
        return;
    case LineRenderer::kClassID:
        LineRenderer::RegisterClass();
        return;
    case GUIElement::kClassID:
        GUIElement::RegisterClass();
        return;
    case GUILayer::kClassID:
        GUILayer::RegisterClass();
        return;
    case GUIText::kClassID:
        GUIText::RegisterClass();
        return;
    case GUITexture::kClassID:
        GUITexture::RegisterClass();
        return;
    // IDs without a case, such as 114, 115 and 116, leave the switch for the placeholder search.
    default:
        break;
    }
    // The IDs in the table are unique, so the first match ends the search.
    for (const PlaceholderClass& entry : kPlaceholders)
    {
        if (entry.classID == classID)
        {
            RegisterPlaceholder(entry);
            return;
        }
    }
}

// A source on a body takes the body's velocity for doppler.
Vector3f BodyVelocity(Component& body)
{
    // The cast is unchecked: whoever calls the hook must pass a Rigidbody and no other component.
    // Taking a plain Component keeps Rigidbody out of the hook's signature.
    return static_cast<Rigidbody&>(body).GetVelocity();
}

// A text mesh hands its generated mesh to the object's MeshRenderer.
void HandTextMeshToRenderer(Component& meshRenderer, Mesh& mesh)
{
    // Unchecked as well: the component must be a MeshRenderer. The mesh comes by reference, so the
    // PPtr is built from the address of an existing mesh, and this path cannot be used to clear
    // the renderer's mesh.
    static_cast<MeshRenderer&>(meshRenderer).SetSharedMesh(PPtr<Mesh>(&mesh));
}

// The mesh filter's class and the users of meshes and bounds in the
// libraries above the renderers: mesh emitters take the filter's mesh, new
// colliders size themselves from the object's bounds, new mesh colliders
// take the filter's mesh, text meshes reach the renderer.
void InitializeMeshFilter()
{
    // This function fills the start-up slot of ClassID 33 in place of MeshFilter::InitializeClass,
    // so it has to make that call itself; without it the class would miss its own start-up.
    MeshFilter::InitializeClass();
    // The links run in both directions. Here MeshFilter is given a function of the emitter to
    // call; the two collider lines below give the collider code functions that read the object's
    // bounds and the filter's mesh.
    MeshFilter::SetMeshEmitterHook(MeshSurfaceEmitter::SetMeshOfGameObject);
    SetColliderLocalAABBFunction(CalculateLocalAABB);
    SetMeshColliderFilterMeshFunction(GetMeshOfMeshFilter);
    // TextMesh has no case of its own in RegisterClassByID, so its hook is installed along with
    // the mesh filter's.
    TextMesh::SetRendererMeshHandOver(HandTextMeshToRenderer);
}

// A slot holds one start-up function, so the start-up of AudioSource and the installing of its
// velocity hook are joined here for ClassID 82. Rigidbody's start-up, at 54, comes earlier in the
// ascending order.
void InitializeAudioSource()
{
    AudioSource::InitializeClass();
    AudioSource::SetBodyVelocityHook(BodyVelocity);
}

// A slot takes a function without arguments, so the ID is fixed as a template argument:
// RegisterClassCallback<82> is a function of its own that calls RegisterClassByID(82). The ID must
// be a compile-time constant, so RegisterAllClasses cannot pass it a loop variable and spells out
// a line for each class.
template <int ID>
void RegisterClassCallback()
{
    RegisterClassByID(ID);
}
} // namespace

// Only fills the callback table, so it must be called before Object::InitializeAllClasses. A line
// gives the ClassID, then the functions for registration, start-up and clean-up, with null where
// there is no such step. The ID is written twice and both must agree: 33 beside
// RegisterClassCallback<43> would register the class of 43 from slot 33.
void RegisterAllClasses()
{
    // The slot count is set ahead of the lines that fill the slots and has to stay above the
    // highest ID listed below, which is 205.
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(1, RegisterClassCallback<1>, nullptr, nullptr);
    RegisterClassCallbacks(2, RegisterClassCallback<2>, nullptr, nullptr);
    RegisterClassCallbacks(3, RegisterClassCallback<3>, nullptr, nullptr);
    RegisterClassCallbacks(4, RegisterClassCallback<4>, nullptr, nullptr);
    RegisterClassCallbacks(8, RegisterClassCallback<8>, Behaviour::InitializeClass, Behaviour::CleanupClass);
    RegisterClassCallbacks(9, RegisterClassCallback<9>, nullptr, nullptr);
    RegisterClassCallbacks(18, RegisterClassCallback<18>, nullptr, nullptr);
    RegisterClassCallbacks(20, RegisterClassCallback<20>, Camera::InitializeClass, Camera::CleanupClass);
    RegisterClassCallbacks(21, RegisterClassCallback<21>, nullptr, nullptr);
    // MeshRenderer's start-up runs at 23, ahead of Renderer's at 25, so it must not depend on
    // anything Renderer::InitializeClass sets up.
    RegisterClassCallbacks(23, RegisterClassCallback<23>, MeshRenderer::InitializeClass, nullptr);
    RegisterClassCallbacks(25, RegisterClassCallback<25>, Renderer::InitializeClass, nullptr);
    RegisterClassCallbacks(27, RegisterClassCallback<27>, nullptr, nullptr);
    RegisterClassCallbacks(28, RegisterClassCallback<28>, nullptr, nullptr);
    RegisterClassCallbacks(29, RegisterClassCallback<29>, nullptr, nullptr);
    // Names the wrapper and not MeshFilter::InitializeClass, which would start the class but leave
    // the emitter, collider and text mesh hooks unset.
    RegisterClassCallbacks(33, RegisterClassCallback<33>, InitializeMeshFilter, nullptr);
    RegisterClassCallbacks(43, RegisterClassCallback<43>, nullptr, nullptr);
    RegisterClassCallbacks(48, RegisterClassCallback<48>, nullptr, nullptr);
    RegisterClassCallbacks(49, RegisterClassCallback<49>, nullptr, nullptr);
    RegisterClassCallbacks(54, RegisterClassCallback<54>, Rigidbody::InitializeClass, nullptr);
    RegisterClassCallbacks(56, RegisterClassCallback<56>, Collider::InitializeClass, nullptr);
    RegisterClassCallbacks(64, RegisterClassCallback<64>, MeshCollider::InitializeClass, nullptr);
    RegisterClassCallbacks(65, RegisterClassCallback<65>, nullptr, nullptr);
    // AnimationState has no case in RegisterClassByID; its start-up and clean-up are carried by
    // slot 74.
    RegisterClassCallbacks(74, RegisterClassCallback<74>, AnimationState::InitializeClass, AnimationState::CleanupClass);
    RegisterClassCallbacks(81, RegisterClassCallback<81>, AudioListener::InitializeClass, nullptr);
    RegisterClassCallbacks(82, RegisterClassCallback<82>, InitializeAudioSource, nullptr);
    RegisterClassCallbacks(83, RegisterClassCallback<83>, nullptr, nullptr);
    RegisterClassCallbacks(92, RegisterClassCallback<92>, GUILayer::InitializeClass, GUILayer::CleanupClass);
    RegisterClassCallbacks(104, RegisterClassCallback<104>, RenderSettings::InitializeClass, nullptr);
    RegisterClassCallbacks(108, RegisterClassCallback<108>, Light::InitializeClass, nullptr);
    RegisterClassCallbacks(111, RegisterClassCallback<111>, nullptr, nullptr);
    // RegisterClassByID(114) finds no case, matches the MonoBehaviour row, sees that base 8 is
    // registered already and then registers the placeholder.
    RegisterClassCallbacks(114, RegisterClassCallback<114>, nullptr, nullptr);
    RegisterClassCallbacks(115, RegisterClassCallback<115>, nullptr, nullptr);
    RegisterClassCallbacks(120, RegisterClassCallback<120>, LineRenderer::InitializeClass, nullptr);
    RegisterClassCallbacks(124, RegisterClassCallback<124>, nullptr, nullptr);
    // Clean-up without start-up, as for 131 and 132 below.
    RegisterClassCallbacks(127, RegisterClassCallback<127>, nullptr, HaloManager::CleanupClass);
    RegisterClassCallbacks(130, RegisterClassCallback<130>, nullptr, nullptr);
    RegisterClassCallbacks(131, RegisterClassCallback<131>, nullptr, GUITexture::CleanupClass);
    RegisterClassCallbacks(133, RegisterClassCallback<133>, nullptr, nullptr);
    RegisterClassCallbacks(134, RegisterClassCallback<134>, PhysicMaterial::InitializeClass, nullptr);
    RegisterClassCallbacks(135, RegisterClassCallback<135>, nullptr, nullptr);
    RegisterClassCallbacks(136, RegisterClassCallback<136>, nullptr, nullptr);
    RegisterClassCallbacks(143, RegisterClassCallback<143>, nullptr, nullptr);
    RegisterClassCallbacks(157, RegisterClassCallback<157>, nullptr, nullptr);
    RegisterClassCallbacks(180, RegisterClassCallback<180>, nullptr, nullptr);
    RegisterClassCallbacks(196, RegisterClassCallback<196>, NavMeshSettings::InitializeClass, NavMeshSettings::CleanupClass);
    // From here on the IDs are no longer in ascending order. This does not change the run, which
    // goes by ID: 55, recorded further down, still runs long before 150, and 205 runs last.
    RegisterClassCallbacks(150, RegisterClassCallback<150>, nullptr, nullptr);
    RegisterClassCallbacks(89, RegisterClassCallback<89>, nullptr, nullptr);
    RegisterClassCallbacks(205, RegisterClassCallback<205>, LODGroup::InitializeClass, LODGroup::CleanupClass);
    // Physics starts in slot 55, so it comes after Rigidbody's start-up at 54 and before those of
    // Collider at 56 and MeshCollider at 64. Moving it to another ID would change that order.
    RegisterClassCallbacks(55, RegisterClassCallback<55>, PhysicsManager::InitializePhysics, PhysicsManager::CleanupPhysics);
    RegisterClassCallbacks(84, RegisterClassCallback<84>, nullptr, nullptr);
    RegisterClassCallbacks(5, RegisterClassCallback<5>, nullptr, nullptr);
    RegisterClassCallbacks(11, RegisterClassCallback<11>, nullptr, nullptr);
    RegisterClassCallbacks(13, RegisterClassCallback<13>, nullptr, nullptr);
    RegisterClassCallbacks(30, RegisterClassCallback<30>, RenderManager::InitializeClass, nullptr);
    RegisterClassCallbacks(47, RegisterClassCallback<47>, nullptr, nullptr);
    RegisterClassCallbacks(52, RegisterClassCallback<52>, nullptr, nullptr);
    RegisterClassCallbacks(71, RegisterClassCallback<71>, nullptr, nullptr);
    RegisterClassCallbacks(78, RegisterClassCallback<78>, nullptr, nullptr);
    RegisterClassCallbacks(94, RegisterClassCallback<94>, nullptr, nullptr);
    RegisterClassCallbacks(98, RegisterClassCallback<98>, nullptr, nullptr);
    RegisterClassCallbacks(116, RegisterClassCallback<116>, nullptr, nullptr);
    RegisterClassCallbacks(126, RegisterClassCallback<126>, nullptr, nullptr);
    RegisterClassCallbacks(129, RegisterClassCallback<129>, PlayerSettings::InitializeClass, nullptr);
    RegisterClassCallbacks(141, RegisterClassCallback<141>, nullptr, nullptr);
    RegisterClassCallbacks(147, RegisterClassCallback<147>, nullptr, nullptr);
    RegisterClassCallbacks(155, RegisterClassCallback<155>, nullptr, nullptr);
    RegisterClassCallbacks(142, RegisterClassCallback<142>, nullptr, nullptr);
    RegisterClassCallbacks(75, RegisterClassCallback<75>, nullptr, nullptr);
    RegisterClassCallbacks(128, RegisterClassCallback<128>, nullptr, nullptr);
    RegisterClassCallbacks(132, RegisterClassCallback<132>, nullptr, GUIText::CleanupClass);
    RegisterClassCallbacks(59, RegisterClassCallback<59>, nullptr, nullptr);
    RegisterClassCallbacks(57, RegisterClassCallback<57>, nullptr, nullptr);
    RegisterClassCallbacks(148, RegisterClassCallback<148>, nullptr, nullptr);
    RegisterClassCallbacks(88, RegisterClassCallback<88>, nullptr, nullptr);
    // Unlike MeshRenderer's, this start-up comes after Renderer's, 137 against 25.
    RegisterClassCallbacks(137, RegisterClassCallback<137>, SkinnedMeshRenderer::InitializeClass, nullptr);
    RegisterClassCallbacks(149, RegisterClassCallback<149>, nullptr, nullptr);
}
