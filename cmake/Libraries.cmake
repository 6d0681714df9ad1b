# The libraries that several folders feed, declared once. Each is created
# here, with its include folders and every library it links, before the root
# adds the folders; each folder's CMakeLists.txt then only adds its own
# sources with target_sources(<library> PRIVATE ...). Libraries that one
# folder builds are declared in that folder's file.

# Platform: memory, threads, utilities. Fed by Runtime/Allocator,
# Runtime/Threads and Runtime/Utilities. The maths (library Math) and the
# device layer's Linux shims (DeviceBase) sit below it.
find_package(Threads REQUIRED)
add_library(Platform STATIC)
target_include_directories(Platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(Platform PUBLIC DeviceBase Math Threads::Threads)
# Global new never throws and returns null on failure, so constructors must
# not run on a null result.
target_compile_options(Platform PUBLIC -fcheck-new)

# Engine: the object model, the scene hierarchy, time and input, the image
# code below the textures, serialization and loading, which call each other.
# Fed by Runtime/BaseClasses, Runtime/GameCode, Runtime/Graphics (Transform
# and the JPEG memory source), Runtime/Graphics/Image, Runtime/Input,
# Runtime/Misc, Runtime/Mono (the main-thread release
# queue) and Runtime/Serialize.
find_path(SPARSEHASH_INCLUDE_DIR sparsehash/dense_hash_map REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
add_library(Engine STATIC)
target_include_directories(Engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(Engine PRIVATE ${SPARSEHASH_INCLUDE_DIR})
target_link_libraries(Engine PUBLIC Platform JPEG::JPEG PixelKit PRIVATE PNG::PNG PUBLIC Math)

# Rendering: the graphics device interface, the graphics runtime, cameras and
# render loops, shaders and materials, meshes, renderers and text, and the
# GUI. Fed by External/shaderlab/Library (the shader values), Runtime/Camera,
# Runtime/Dynamics (the memory stream meshes cook into), Runtime/Filters,
# Runtime/Filters/Deformation, Runtime/Filters/Mesh, Runtime/Filters/Misc,
# Runtime/GUI, Runtime/GfxDevice, Runtime/Graphics and Runtime/Shaders.
# It sits on the engine core, the shader language front end (ShaderLab), the
# physics kit (mesh cooking, which depends on nothing) and the scripting
# bridge (Shader derives from TextAsset), and below the device layer; it
# links no GL library (GL headers give it the enum values of its state
# objects).
add_library(Rendering STATIC)
target_include_directories(Rendering PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(Rendering PUBLIC ShaderLab PhysicsKit OcclusionKit Engine Platform DeviceBase PRIVATE PNG::PNG PUBLIC ScriptingMono)

# Dynamics: the physics components over the physics kit and the navigation
# settings. Fed by Runtime/Dynamics and Runtime/NavMesh.
add_library(Dynamics STATIC)
target_include_directories(Dynamics PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(Dynamics PUBLIC PhysicsKit Rendering Engine Platform DeviceBase)

# GfxGLES: the OpenGL ES 1.1 and 2.0 back ends of the graphics device and the
# GL function table they call through, with the capability steps they share.
# Fed by Runtime/GfxDevice/opengles and Runtime/GfxDevice/opengles20. It sits
# on Rendering and on the device layer (memory size, device generation and
# system version feed the capabilities). GL is reached only through the
# table, so it links no GL library: the GLES headers give the types and
# values.
pkg_check_modules(GFXGLES_HEADERS REQUIRED glesv2 glesv1_cm)
add_library(GfxGLES STATIC)
target_include_directories(GfxGLES PUBLIC ${CMAKE_SOURCE_DIR} ${GFXGLES_HEADERS_INCLUDE_DIRS})
target_link_libraries(GfxGLES PUBLIC Rendering DeviceLayer)

# Library Player: the player (start-up, levels, pause, quit and the per-frame
# loop), the engine's start-up, scene switching and shutdown, and the
# scripts' calls that make game objects. Fed by Runtime/Misc/Player
# (Player.cpp), Runtime/Misc (SaveAndLoadHelper.cpp) and Runtime/Export
# (GameObjectExport.cpp). It sits above every engine subsystem, whose own
# functions the frame, start-up and shutdown call: rendering, audio,
# physics, networking, animation, particles, the streamed archives, the
# device layer's message queue and preferences, and the game service's
# results. What the program's platform provides comes through PlayerHooks.
add_library(Player STATIC)
target_include_directories(Player PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(Player PUBLIC Rendering Audio Dynamics Network Animation Particles CommonWebPlugin DeviceLayer
                                    GameService Engine)
