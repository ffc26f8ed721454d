/*
 * Gives each MyInputAction its own asset, parsed from JSON text that is shared by all of them, so
 * every instance has separate phases and subscriptions.
 */
#include "toolkit/my_input_action.h"

#include "platform/log.h"
#include "toolkit/asset_files.h"

namespace pizzeria {
namespace {
// The names must match the lookups in Load and the header's accessors letter for letter,
// DragDirectioin included. The UI map is empty but has to exist, because UI() dereferences it.
constexpr const char* kFallback = R"({"name":"MyInputAction","maps":[
 {"name":"Player","actions":[
  {"name":"Click","type":"Button","expectedControlType":"Button"},
  {"name":"ClickPosition","type":"Value","expectedControlType":"Vector2","initialStateCheck":true},
  {"name":"DragDirectioin","type":"Value","expectedControlType":"Vector2","initialStateCheck":true}],
  "bindings":[
  {"path":"<Mouse>/leftButton","groups":"Keyboard&Mouse","action":"Click"},
  {"path":"<Touchscreen>/primaryTouch/press","groups":"","action":"Click"},
  {"path":"<Touchscreen>/primaryTouch/position","groups":"Touch","action":"ClickPosition"},
  {"path":"<Mouse>/position","groups":"Keyboard&Mouse","action":"ClickPosition"},
  {"path":"<Mouse>/delta","groups":"Keyboard&Mouse","action":"DragDirectioin"},
  {"path":"<Touchscreen>/primaryTouch/delta","groups":"","action":"DragDirectioin"}]},
 {"name":"UI","actions":[],"bindings":[]}],"controlSchemes":[]})";

std::unique_ptr<InputActionAsset> Load() {
    // Static, so the file is read once, on the first call; a failed read is remembered as well.
    static const std::optional<std::string> text = AssetFiles::ReadText(MyInputAction::kAssetPath);
    // The accessors dereference their lookups unchecked, so a text that does not parse, or lacks
    // one of these actions or the UI map, is dropped whole for the built-in one.
    if (text)
        if (auto asset = InputActionAsset::FromJson(*text);
            asset && asset->FindAction("Player/Click") && asset->FindAction("Player/ClickPosition") &&
            asset->FindAction("Player/DragDirectioin") && asset->FindActionMap("UI"))
            return asset;
    platform::Log::Warning("the input map assets/input/MyInputAction.json is missing; using the built-in actions");
    return InputActionAsset::FromJson(kFallback);
}
}  // namespace

MyInputAction::MyInputAction() : asset_(Load()) {}

}  // namespace pizzeria
