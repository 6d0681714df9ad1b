// Records the registration callbacks of the 76 engine classes of this program
// and sets the number of ClassID slots to 221. Object::InitializeAllClasses
// then runs them in ascending ClassID order.
#pragma once

void RegisterAllClasses();
