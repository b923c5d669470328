/*
 * Edits a UTF-8 string from typed text and key presses and shows it through a label and a caret
 * widget. While focused, Update hands the frame's input to Type, and changes end in Edited, which
 * refreshes the display, runs the onChange bindings and then raises changed. The value is stored
 * in bytes while the caret counts code points, so edits go through Starts to turn one into the
 * other. Bindings run foreign code, so the field watches its own object through a Ref while it
 * calls them.
 */
#include "engine/widgets/input_field.hpp"

#include "engine/core/fields.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widget_mesh.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

/// The thin bar a text field shows at its caret when the layout gives it none.
class CaretBar : public Widget {
 public:
  // LocalRect gives left, bottom, width and height, so the far corner is a sum.
  void Fill(WidgetMesh& mesh) override {
    mesh.texture = WidgetMesh::Texture::White;
    Vec4 r = LocalRect();
    Color c = GetColor();
    c.a = 1;
    mesh.Quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {0, 0}, {1, 1}, c);
  }
};

TARNMAIN_COMPONENT(InputField);
TARNMAIN_COMPONENT(CaretBar);

namespace {
constexpr float kBlinkSeconds = 0.5f;

/// Byte offsets of each code point's start, plus the end.
std::vector<std::size_t> Starts(const std::string& text) {
  // Continuation bytes (10xxxxxx) are skipped: "aé" gives 0, 1, 3 and so a Length of 2. An empty
  // string gives just 0.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}
int Length(const std::string& text) { return static_cast<int>(Starts(text).size()) - 1; }
}  // namespace

void InputField::Fields(FieldVisitor& v) {
  v("label", label);
  v("caret", caret);
  v("value", value_);
  v("defaultText", defaultText);
  v("defaultColor", defaultColor);
  v("characterLimit", characterLimit);
  v("multiLine", multiLine);
  v("password", password);
  v("onSubmit", onSubmit);
  v("onChange", onChange);
}

void InputField::OnCreate() {
  GetObject().GetOrAddComponent<HitBox>();

  caret_ = Length(value_);
  Show();
}

// Gives the text focus back to Input, which would otherwise stay on for a disabled field.
void InputField::OnDisable() { SetFocus(false); }

void InputField::SetValue(std::string value) {
  SetValueSilently(std::move(value));
  Edited();
}

void InputField::SetValueSilently(std::string value) {
  value_ = std::move(value);
  // Cuts at a code point's start, never inside one: "éab" with limit 2 has starts 0, 2, 3, 4 and
  // is resized to 3 bytes, "éa".
  if (characterLimit > 0 && Length(value_) > characterLimit) value_.resize(Starts(value_)[characterLimit]);
  caret_ = Length(value_);
  Show();
}

void InputField::SetFocus(bool focus) {
  // Since focused_ changes before the selection and the event run, a nested call with the same
  // state ends here.
  if (focus == focused_) return;
  focused_ = focus;
  // Made once and kept in `caret`, so later focuses reuse it. Without a label there is nothing to
  // attach it to.
  if (focus && !caret && label) {
    Object* bar = Object::Create("Caret", &label->GetObject());
    auto* widget = bar->AddComponent<CaretBar>();
    widget->SetSize({3, label->FontSize()});
    widget->SetDepth(label->Depth() + 1);
    caret = Ref<Widget>(widget);
  }
  // Restarts the blink in its visible half.
  blink_ = 0;
  Input::SetTextFocus(focus);
  if (focus && Widgets::Selected() != &GetObject()) Widgets::SetSelected(&GetObject());
  Show();
  focusChanged(focus);
}

void InputField::OnPress(bool down) {
  if (down) SetFocus(true);
}

void InputField::OnSelect(bool selected) {
  if (!selected) SetFocus(false);
}

void InputField::Edited() {
  Show();
  Ref<Object> self(&GetObject());
  // Each binding is copied, so filling an empty argument with the current value leaves the stored
  // binding empty for the next edit.
  for (auto binding : onChange) {
    if (!self) return;
    if (binding.argument.empty()) binding.argument = value_;
    binding.Invoke(*self);
  }
  if (self) changed(value_);
}

void InputField::Type(std::string_view text) {
  bool edited = false;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\b') {
      auto starts = Starts(value_);
      if (caret_ > 0) {
        // With "aé" and the caret at 2, this erases 2 bytes from offset 1, the whole "é".
        value_.erase(starts[caret_ - 1], starts[caret_] - starts[caret_ - 1]);
        --caret_;
        edited = true;
      }
      ++i;
      continue;
    }
    if ((c == '\n' || c == '\r') && !multiLine) {
      // Reports pending edits first, so change handlers run before the submit handlers.
      if (edited) Edited();
      edited = false;
      // A copy, so every submit handler gets the same text even if one of them changes the value.
      std::string submittedValue = value_;
      Ref<Object> self(&GetObject());
      for (auto binding : onSubmit) {
        if (!self) return;
        if (binding.argument.empty()) binding.argument = submittedValue;
        binding.Invoke(*self);
      }
      if (!self) return;
      submitted(submittedValue);
      SetFocus(false);
      ++i;
      continue;
    }
    std::size_t length = 1;
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xf0)
      length = 4;
    else if (byte >= 0xe0)
      length = 3;
    else if (byte >= 0xc0)
      length = 2;
    // A sequence cut off at the end of the text takes just the bytes that are left.
    length = std::min(length, text.size() - i);
    // Drops other control characters. In a multi-line field this includes '\r', while '\n' is
    // inserted as text.
    if (byte < 0x20 && c != '\n' && c != '\t') {
      i += length;
      continue;
    }
    // At the limit, further characters are skipped while later backspaces in the same text still
    // work.
    if (characterLimit <= 0 || Length(value_) < characterLimit) {
      value_.insert(Starts(value_)[caret_], text.substr(i, length));
      ++caret_;
      edited = true;
    }
    i += length;
  }
  // One notification covers the whole text, apart from edits already reported at a submit.
  if (edited) Edited();
}

void InputField::Update() {
  blink_ += widgets_internal::FrameSeconds();
  if (!focused_) return;
  if (!Input::TypedText().empty()) Type(Input::TypedText());
  // A newline in the typed text may have dropped the focus; this frame's keys are then ignored.
  if (!focused_) return;
  if (Input::GetKeyDown(KeyCode::Backspace)) Type("\b");
  // The caret must be before the end, as starts[caret_ + 1] is read below.
  if (Input::GetKeyDown(KeyCode::Delete) && caret_ < Length(value_)) {
    auto starts = Starts(value_);
    value_.erase(starts[caret_], starts[caret_ + 1] - starts[caret_]);
    Edited();
  }
  if (Input::GetKeyDown(KeyCode::LeftArrow) && caret_ > 0) --caret_;
  if (Input::GetKeyDown(KeyCode::RightArrow) && caret_ < Length(value_)) ++caret_;
  if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (Input::GetKeyDown(KeyCode::End)) caret_ = Length(value_);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) Type("\n");
  if (focused_ && Input::GetKeyDown(KeyCode::Escape)) SetFocus(false);
  // Runs each focused frame, so the blink advances without any edit.
  Show();
}

void InputField::Show() {
  Label* text = label.Get();
  if (text) {
    if (value_.empty() && !focused_) {
      text->SetText(defaultText);
      text->SetColor(defaultColor);
    } else {
      std::string shown;
      if (password) {
        // One star per code point, so "é" shows one star although it takes two bytes.
        shown.assign(static_cast<std::size_t>(Length(value_)), '*');
      } else {
        shown = value_;
      }
      text->SetText(shown);
      text->SetColor(Color::White());
    }
  }
  if (Widget* bar = caret.Get()) {
    // On for the first half second, off for the next: 0.7 / 0.5 truncates to 1, which is odd, so
    // hidden.
    bool on = focused_ && static_cast<int>(blink_ / kBlinkSeconds) % 2 == 0;
    bar->SetAlpha(on ? 1.0f : 0.0f);
    if (text && on) {
      // After the last printed character: the end of the last line.
      Vec2 printed = text->PrintedSize();
      Vec4 r = text->LocalRect();
      // For centred text of width 40 in a box of 100, (100 + 40) / 2 = 70 is the text's right end.
      float x = r.x + (text->Alignment() == HorizontalAlign::Left    ? printed.x
                       : text->Alignment() == HorizontalAlign::Right ? r.z
                                                                     : (r.z + printed.x) / 2);
      if (value_.empty()) x = text->Alignment() == HorizontalAlign::Left ? r.x : r.x + r.z / 2;
      Vec3 world = text->GetObject().TransformPoint({x + 2, r.y + r.w / 2, 0});
      Object& barObject = bar->GetObject();
      // The bar may hang under a parent other than the label, so the point goes through world
      // space. Its own z is kept.
      Vec3 local = barObject.Parent() ? barObject.Parent()->InverseTransformPoint(world) : world;
      local.z = barObject.LocalPosition().z;
      barObject.SetLocalPosition(local);
    }
  }
}

}  // namespace engine
