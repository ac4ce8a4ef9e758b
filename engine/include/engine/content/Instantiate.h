#pragma once
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

// A fresh copy of the template's object tree. Components are constructed anew (so callbacks bound
// in their constructors bind to the copy), then receive their authored fields, then their in-tree
// references (which point inside this copy), then the tree is woken: creation hooks run at once
// for the active objects; start hooks wait for the next frame.
//
// Without a parent the copy is a top-level object in the active scene at the template's position
// and rotation; with one, the template's values are local to the parent (and the parent's scene
// is used). Active when the template is. A content fault is a ContentError, and nothing is left behind.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);

// For the content checker: builds a copy in `scene` as Instantiate would, fields and references
// included, then removes it again without running any hook. Throws the ContentError Instantiate would.
void CheckTemplate(const Template& original, Scene& scene);

} // namespace engine
