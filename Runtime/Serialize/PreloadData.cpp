/*
 * Makes PreloadData known to the class registry and to serialization, registering NamedObject
 * first when that is missing.
 */
#include "Runtime/Serialize/PreloadData.h"

void PreloadData::RegisterClass()
{
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "PreloadData", sizeof(PreloadData),
                          ProduceObject<PreloadData>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
