/*
 * Runs the computer desk: pick-ups that go into the bag, and one text input that serves both the
 * login and the payment. m_PasswordOk decides which answer Btn_Enter expects. It is also half of
 * the receipt's condition: Btn_Enter and Mission9::Btn_SetCake each check the other's flag, so
 * whichever finishes second calls PrintReceipt. Payment then shows the drawer and the card that
 * Btn_GetCard hands over.
 */
#include "engine/core/registry.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"

void Panel9_ComputerTable::Password() { level::Retype(m_InputField, m_ValueText, mission9::kWhite); }

void Panel9_ComputerTable::Btn_GetPaper() {
  level::Hide(m_PaperImage);
  // The paper and the receipt are given with a second, big sprite; the eraser has none.
  level::Give(m_Mission, "Paper", ItemType::Combi, m_PaperSprite, m_PaperSpriteBig);
}

void Panel9_ComputerTable::Btn_GetEraser() {
  level::Hide(m_EraserImage);
  level::Give(m_Mission, "Eraser", ItemType::Combi, m_EraserSprite);
}

void Panel9_ComputerTable::Btn_GetReceipt() {
  level::Hide(m_ReceiptImage);
  // The room draws its own copy of the receipt, so both pictures have to go together.
  if (m_Mission) level::Hide(m_Mission->m_ReceiptOutImage);
  level::Give(m_Mission, "Receipt", ItemType::Combi, m_ReceiptSprite, m_ReceiptSpriteBig);
}

// One input, two questions: first the login word (any case), then, with the
// prompt turned to "Pay", the payment code. The receipt prints at the login
// when the decorated cake is already taken, or else when it is.
void Panel9_ComputerTable::Btn_Enter() {
  if (!m_InputField) return;
  if (!m_PasswordOk) {
    if (level::Lower(m_InputField->text()) != mission9::kLoginWord) {
      level::Reject(m_InputField, m_ValueText, mission9::kWrong);
      return;
    }
    // From here on the same button reads the input as a payment code, and a cake taken later finds
    // the login done.
    m_PasswordOk = true;
    // The login word is cleared so that the payment code starts from an empty input.
    m_InputField->setText("");
    if (m_ComputerText) m_ComputerText->setText("Pay");
    // Without a mission the prompt has still moved on to the payment; only the room's picture and
    // the receipt are skipped.
    if (!m_Mission) return;
    level::Show(m_Mission->m_ScreenPayImage);
    if (m_Mission->m_GetCake) PrintReceipt();
    return;
  }
  if (m_InputField->text() != mission9::kPayCode) {
    level::Reject(m_InputField, m_ValueText, mission9::kWrong);
    return;
  }
  m_InputField->blur();
  level::Show(m_TableOpenImage);
  level::ShowTappable(m_TableCardImage);
  level::Show(m_PaySuccessImage);
  level::SetTappable(m_ValueText, false);
  // With the button off, the code can't be confirmed twice, which would show the card again after
  // it was taken.
  level::SetTappable(m_EnterTrigger, false);
  m_InputField->setText("");
  if (!m_Mission) return;
  level::Show(m_Mission->m_ScreenPaidImage);
  level::Show(m_Mission->m_DrawerOpenImage);
}

void Panel9_ComputerTable::PrintReceipt() {
  level::ShowTappable(m_ReceiptImage);
  if (m_Mission) level::Show(m_Mission->m_ReceiptOutImage);
}

void Panel9_ComputerTable::Btn_GetCard() {
  level::Hide(m_TableCardImage);
  // This view hides the card itself, while the room shows an extra picture for the emptied drawer.
  if (m_Mission) level::Show(m_Mission->m_CardGoneImage);
  level::Give(m_Mission, "Card", ItemType::Normal, m_CardSprite);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel9_ComputerTable, PanelBase>("Panel9_ComputerTable")
      LEVEL_REF(Panel9_ComputerTable, m_PaperImage)
      LEVEL_REF(Panel9_ComputerTable, m_EraserImage)
      LEVEL_REF(Panel9_ComputerTable, m_ReceiptImage)
      LEVEL_REF(Panel9_ComputerTable, m_EnterTrigger)
      LEVEL_REF(Panel9_ComputerTable, m_TableOpenImage)
      LEVEL_REF(Panel9_ComputerTable, m_TableCardImage)
      LEVEL_REF(Panel9_ComputerTable, m_PaySuccessImage)
      LEVEL_FIELD(Panel9_ComputerTable, m_CardSprite)
      LEVEL_FIELD(Panel9_ComputerTable, m_PaperSprite)
      LEVEL_FIELD(Panel9_ComputerTable, m_PaperSpriteBig)
      LEVEL_FIELD(Panel9_ComputerTable, m_EraserSprite)
      LEVEL_FIELD(Panel9_ComputerTable, m_ReceiptSprite)
      LEVEL_FIELD(Panel9_ComputerTable, m_ReceiptSpriteBig)
      LEVEL_REF(Panel9_ComputerTable, m_InputField)
      LEVEL_REF(Panel9_ComputerTable, m_ComputerText)
      LEVEL_REF(Panel9_ComputerTable, m_ValueText)
      LEVEL_REF(Panel9_ComputerTable, m_Mission)
      LEVEL_FIELD(Panel9_ComputerTable, m_PasswordOk)
      LEVEL_METHOD(Panel9_ComputerTable, Password)
      LEVEL_METHOD(Panel9_ComputerTable, Btn_GetPaper)
      LEVEL_METHOD(Panel9_ComputerTable, Btn_GetEraser)
      LEVEL_METHOD(Panel9_ComputerTable, Btn_GetReceipt)
      LEVEL_METHOD(Panel9_ComputerTable, Btn_Enter)
      LEVEL_METHOD(Panel9_ComputerTable, Btn_GetCard);
  return true;
}();
}  // namespace
