/*
 * Exposes the inherited binding list as on_confirm; polling and arbitration stay in BackKey.
 */
#include "platform/ui/confirm_key.h"

namespace hs {

void ConfirmKey::describe(ClassBuilder<ConfirmKey>& c) {
  c.field("priority", &ConfirmKey::priority_);
  c.field("on_confirm", &ConfirmKey::on_back_);
  c.operation("confirm", &ConfirmKey::confirm);
}

}  // namespace hs
