// The hall generator: the parts of a hall description that are computed
// rather than written by hand. A description line
//
//   hall "stops.txt"
//
// reads the stop layout named (relative to the description's file) and the
// hall's constants file it names, and reads the text generated from them in
// the line's place, as if it were an included description: the 18 stop
// objects with their markers and trigger zones, the camera-path object with
// its 18 clips computed from the markers, and the screen prefabs whose
// buttons repeat. Everything else stays in the hand-written description.
//
// The layout, one statement a line ("#" starts a comment):
//
//   names "names.json"          the constants file (relative to the layout):
//                               StopNames, SegmentKeys, SegmentSeparator,
//                               CameraPath, the marker names and TriggerZone
//   level <file>                the file the stops, the path and its clips go in
//   ids <first>                 path IDs of generated objects count up from here
//   path <id> rig <reference>   the camera-path object: GameObject <id>,
//                               Transform <id>+1, Animation <id>+2; its one
//                               child is the walker rig's Transform (whose
//                               m_Father must be @<id>+1)
//   marker-script <reference>   the OrbitProfileMarker script of profiled markers
//   cabinet-shader <reference>  the lit shader of the cabinets' materials
//   cabinet-screen <reference>  the material of the cabinets' screens (not
//                               one on a camera's target texture: a camera
//                               that sees the screens would draw into the
//                               texture it reads)
//   zone <x> <y> <z>            the size of each stop's trigger-zone box (on
//                               layer 2, which ray casts leave out by default)
//   stop <index>                starts stop <index> (0-17, each once), then:
//     at <x> <y> <z> [yaw <degrees>]   the stop's place and turn
//     camera <x> <y> <z>               the camera marker, in the stop's frame
//     lookat <x> <y> <z>               the look-at marker
//     pivot <x> <y> <z>                optional: the pivot marker
//     profile <n>                      optional: the camera marker's orbit profile
//     zone <x> <y> <z>                 optional: this stop's trigger-zone size in
//                                      place of the layout's (a station whose
//                                      table is larger than the zone)
//     id <n>                           optional: the stop's GameObject is path ID n
//                                      and its Transform n + 1 (not counted), so
//                                      that a description can parent objects to it
//     body <mesh> <material> <x> <y> <z> [name "<name>"]   optional: a child
//                                      "Body" (or the name given) drawing the
//                                      mesh at that scale, with a box collider
//     cabinet "<title>" <buttons> stick|wheel <r> <g> <b> [name "<name>"]
//                                      optional: a modelled arcade cabinet
//                                      (BuiltinMeshes.h): a child "Body" (or
//                                      the name given) drawing the cabinet's
//                                      mesh for that control panel (0 to 6
//                                      buttons beside a stick or a wheel)
//                                      with a box collider, its body in
//                                      that colour (0 to 1 each), and the
//                                      title as the "Sign" on its marquee;
//                                      the stop then hangs unturned under a
//                                      root "<stop name> Pivot" that has the
//                                      stop's place and turn, which the
//                                      cabinet object turns. All cabinets
//                                      share one material on a swatch
//                                      texture (a row of texels for each:
//                                      its body's colour, the trim's and the
//                                      controls'), each cabinet's mesh with
//                                      its UVs on its row, so body, trim and
//                                      controls are one draw that batches
//                                      with the other cabinets'; the screen
//                                      is the mesh's second sub-mesh. Needs
//                                      the cabinet-shader and cabinet-screen
//                                      lines
//     sign "<text>" <x> <y> <z> <size> optional: a text child "Sign" centred
//                                      on that point and facing the camera
//                                      marker's side, the font's pixels
//                                      times size (label-script and
//                                      label-material draw it)
//     script <reference>               a script component of the stop
//     field <name> <value>             a field of the last script, as written
//   screens <file>              the file the screen prefabs go in
//   button-script <reference>   the sprite-UI button script
//   handler-script <reference>  the MenuButtonHandler script
//   button-material <reference> optional: drawn buttons use this material
//   label-script <reference>    the SpriteText script of labels
//   label-material <reference>  the material labels draw with (the font's)
//   sprite-script <reference>   the sprite-UI sprite script of panels
//   layer <n>                   the layer of every screen object (default 0)
//   include "<file>"            a hand-written description (relative to the
//                               layout) read in the screens file before the
//                               screens: the scripts and materials they name
//   group <name>                starts a group of button and area lines, used by screens
//   screen <id> "<name>" at <x> <y> <z>   a prefab: GameObject <id>, Transform <id>+1;
//                               its lines until the next statement of the top level:
//     button <name> <method> <x> <y> <width> <height> ["<text>"]   a button
//                               child invoking <method> of the MenuButtonHandler
//                               on its own object ("-" for none: no handler,
//                               e.g. a button whose own script acts while it
//                               is held); with a text, a child "Label" shows it
//     area <name> <method> <x> <y> <width> <height>   a button that is not
//                               drawn (a place to tap)
//     label <name> "<text>" <x> <y> <size>   a text child, its baseline's
//                               left end at (x, y), the font's pixels times size
//     object <name> <x> <y> [<z>]   an empty child (for the scripts below)
//     panel <name> <x> <y> <width> <height> <material> [<z>]   a drawn sprite
//                               child of that size that takes no touches
//     use <group>               the group's buttons
//     under <name>              the button and area lines after it (of the
//                               screen or of a group, until its end) hang
//                               under an empty child <name> of the screen
//                               at its origin, which the hall hides and
//                               shows as one; "under -" ends it
//     hold-scale <x> <y> <z>    an Animation on the root holds it at that
//                               scale from its first frame on, so that what
//                               is hung under the root once it is made (the
//                               item viewer's item) shrinks with it
//     and for the last child given (the screen's root before its first one):
//     script <reference>        a further script component
//     field <name> <value>      a field, as written, of the last script named;
//                               right after a button (or its control line) of
//                               its control, after a label of its SpriteText
//     control <reference>       a button's control script in place of
//                               button-script (e.g. a list item)
//     handler <reference>       a button's handler script in place of
//                               handler-script; fields then go to the handler
//     scale <x> <y> <z>         the child's (or the root's) local scale
//     text-size <size>          a button's text size in place of the one its
//                               height gives (at most 0.5)
//     text-left <x>             a button's text starts at x instead of being
//                               centred
//     material <reference>      a drawn button's material in place of
//                               button-material
//     inactive                  the button starts inactive (a script shows it
//                               where it applies)
//   row <id> "<name>" <method> <width> <height> ["<text>"]   a prefab that is
//                               one button (GameObject <id>, Transform <id>+1),
//                               e.g. a scroll list's row; "-" for no method
//                               (and no handler); then script, field, control
//                               and handler lines as for a button
//   row-area <id> "<name>" <method> <width> <height> ["<text>"]   the same,
//                               not drawn
//
// A clip from stop i to stop j moves the camera-path object from stop i's
// view (at its camera marker, looking at its look-at marker) to stop j's,
// position and rotation each on one cubic segment that starts and ends at
// rest; it lasts by the distance (a third of a second a unit, between 1 and
// 3 seconds) and plays once.
#pragma once

#include <string>

// The description text generated from a layout; false with "<layout>:<line>:
// <what>" in error. Numbers are written so that the builder reads back the
// same floats.
bool GenerateHallDescription(const std::string& layoutText, const std::string& layoutPath, std::string& out,
                             std::string& error);
