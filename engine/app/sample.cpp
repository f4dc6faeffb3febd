/*
 * Keeps a count and a last text, rewrites the label after each board handler, moves a dragged
 * piece with the pointer, and registers both types by name so that templates can create them.
 */
#include "engine/app/sample.h"

#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void SampleBoard::show() {
  if (m_Label) m_Label->setText("Count " + std::to_string(m_Count) + (m_Last.empty() ? "" : " · " + m_Last));
}

void SampleDrag::onDrag(const PointerEvent& e) {
  RectTransform* rt = rectTransform();
  // The delta is divided by the camera scale: at scale 2, a delta of 10 moves the piece by 5.
  rt->setAnchoredPosition(rt->anchoredPosition() + e.delta / view::camera().scale);
}

void registerSampleTypes() {
  TypeBuilder<SampleBoard>("SampleBoard")
      .field("m_Label", &SampleBoard::m_Label)
      .field("m_Count", &SampleBoard::m_Count)
      .field("m_Last", &SampleBoard::m_Last)
      .method("Btn_Add", &SampleBoard::Btn_Add)
      .method("Btn_AddN", &SampleBoard::Btn_AddN)
      .method("Btn_Say", &SampleBoard::Btn_Say)
      .method("OnValue", &SampleBoard::OnValue);
  TypeBuilder<SampleDrag>("SampleDrag").field("m_Drags", &SampleDrag::m_Drags);
}

}  // namespace eng
