#pragma once
// The touch set-up of a world scene as content text: a main camera, the event system, a
// full-screen touch surface with the stick images, and the touch input wired to them.

#include <string>

namespace shelltest {

// `cameraComponents` follow the camera ("{\"type\": \"CameraBrain\"}, "); `inputFields` add fields
// to the InputManager ("\"lockHorizontal\": true, "); `extraObjects` add objects to the scene
// (each followed by a comma).
inline std::string TouchSceneText(const std::string& cameraComponents = "", const std::string& inputFields = "",
                                  const std::string& extraObjects = "") {
  return R"({"objects": [)" + extraObjects + R"(
    {"name": "Main Camera", "tag": "MainCamera", "components": [)" + cameraComponents + R"({"type": "Camera"}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
     "children": [
       {"name": "TouchSurface", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": "#00000000"}},
          {"type": "EventTrigger", "id": "surface"}]},
       {"name": "Ring", "components": [
          {"type": "RectTransform"}, {"type": "Image", "id": "ring", "fields": {"raycastTarget": false}}]},
       {"name": "Knob", "components": [
          {"type": "RectTransform"}, {"type": "Image", "id": "knob", "fields": {"raycastTarget": false}}]}]},
    {"name": "Input", "components": [{"type": "InputManager", "fields": {)" +
         inputFields + R"("ring": "ring", "stick": "knob", "eventTrigger": "surface"}}]}
  ]})";
}

}  // namespace shelltest
