// The appearance procedures these windows call when they load
// (ApplySkinToForm, CenterForm) belong to the program's start-up layer,
// which installs them here; until then skinning does nothing and centring
// is a plain centring on the screen.
#pragma once

#include <functional>

class QWidget;

namespace FormHooks {

using FormProcedure = std::function<void(QWidget* form)>;

// An empty procedure restores the default.
void SetApplySkinToForm(FormProcedure procedure);
void SetCenterForm(FormProcedure procedure);

// Applies the current skin (the installed procedure knows the skin file).
void ApplySkinToForm(QWidget* form);
void CenterForm(QWidget* form);

} // namespace FormHooks
