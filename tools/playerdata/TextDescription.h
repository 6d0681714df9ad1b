// The text description of player data, and the build of its files.
//
//   # a comment runs to the end of the line
//   include "cabinets/x.txt"           the lines of another description,
//                                      read in the include line's place (the
//                                      path relative to the including file,
//                                      file values and mesh sources of the
//                                      included file relative to its own
//                                      folder); errors name the included
//                                      file and its line; a file included
//                                      twice, or an include cycle, is an
//                                      error
//   hall "stops.txt"                   the hall's computed objects, generated
//                                      from that stop layout (relative to
//                                      this file) and read in the line's
//                                      place like an included file
//                                      (HallGenerator.h)
//   file sharedassets0.assets          starts a file (written under that name);
//                                      naming a file again adds the objects
//                                      that follow to it
//   object 1 GameObject                an object of the file: path ID, class
//     m_Name "Root"                    its fields by serialized name (quoted
//     "Fixed Timestep" 0.02            when it holds spaces), in any
//                                      order; fields not given keep the
//                                      class's defaults (after Reset)
// Values:
//   12, -3, 0.5, 1e-3, true, false     numbers (true and false are 1 and 0)
//   "text"                             strings, with \" \\ \n escapes
//   @5                                 object 5 of this file
//   @other.assets:5, @"a name":5       object 5 of another file
//   null                               the null reference
//   [ v v ... ]                        arrays (replace the whole array)
//   { name v name v ... }              structures (fields not given keep
//                                      their values)
//   file "textures/x.png"              the content of a file, the path
//                                      relative to the description's folder:
//                                      a string for a string field, the bytes
//                                      for an array of bytes
//   builtin-glyphs                     the built-in font's glyph table as
//                                      text (BuiltinFont.h), for a text
//                                      asset that scripts lay text out from
//
// A Texture2D whose "image data" is a file value takes its pixels from that
// picture (PNG or JPEG): the size comes from the picture, the pixels are
// converted into the declared m_TextureFormat (1-5, 7, 8 or 37), and with
// m_MipMap true the mip chain is built; m_IsReadable, m_TextureSettings and
// the other fields stay as given:
//   object 3 Texture2D
//     m_Name "marquee"
//     m_TextureFormat 3
//     m_MipMap true
//     m_IsReadable false
//     m_TextureSettings { m_FilterMode 1 m_WrapMode 1 }
//     "image data" file "textures/marquee.png"
//
// A Mesh object may start with
//   source "../meshes/x.obj" 1         its geometry from a mesh source file
//                                      (relative to the description), with
//                                      an optional compression level 0-3;
//                                      fields given after it apply on top
//   or with
//   shape cabinet <buttons> stick|wheel the hall's arcade cabinet built in
//                                      code (BuiltinMeshes.h) with that
//                                      control panel, 0 to 6 buttons; with
//                                      swatch <u v> <u v> <u v> the body,
//                                      the trim and the caps in one
//                                      sub-mesh on those texels of a swatch
//                                      texture, the screen the second
// A Texture2D object may hold the line
//   swatch <width> <height> <r g b>... its pixels, one colour (each channel
//                                      0 to 1) a texel, row by row from the
//                                      first, in the declared
//                                      m_TextureFormat, without mip levels
// An AnimationClip object may hold the line
//   compress                           its m_RotationCurves, given plain,
//                                      are written compressed (the clip
//                                      reads them, then sets m_Compressed)
//
// A Scene object may hold the line
//   visibility static [@3 @4] occluders [@4] cells 4 2 4
//                                      its visibility data, baked from the
//                                      named renderers (VisibilityBake.h)
//
// Each object's fields are laid out by the class's own type tree, read into
// the object by its binary read transfer, and written to the file by its
// binary write transfer with file references. Needs a persistent manager and
// the class registry; main thread.
//
// Script components (MonoBehaviour): with scripting, the first MonoScript or
// script component starts the managed runtime with the assemblies of the
// MonoManager given before it (PlayerDataScripting.h), and each MonoScript
// must name a script class of them. A script component's m_Script, given
// before the script's fields, makes its managed instance: from then on the
// script's serialized fields are fields of the object like the engine's,
// with the class's initial values as defaults, and the file holds them
// after the header as the player reads them. Without scripting a script
// component holds its header only.
#pragma once

#include <string>

class MonoManager;
class PlayerDataScripting;
class PlayerDataWriter;

// Writes every file of the description into outputFolder. False on the first
// error, with a message "<source>:<line>: <what>" in error. Without
// bakeVisibility the scenes' visibility lines are checked but the scenes
// are written without visibility data.
bool BuildPlayerDataFromText(const std::string& text, const std::string& sourceName,
                             const std::string& outputFolder, std::string& error,
                             PlayerDataScripting* scripting = nullptr, bool bakeVisibility = true);

// Describes the text's objects into writer, one file the caller writes: the
// text holds no `file` lines, and its scripts come from manager's
// assemblies through scripting. False on the first error, with a message
// "<source>:<line>: <what>" in error.
bool DescribeObjectsInto(PlayerDataWriter& writer, const std::string& text, const std::string& sourceName,
                         MonoManager& manager, PlayerDataScripting& scripting, std::string& error);
