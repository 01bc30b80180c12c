/*
 * Passes the press to the airspace controller, or does nothing without one.
 */
#include "layers/airspace/AirSpaceBtn.h"

#include "layers/airspace/VL_AirspaceCtrl.h"

void AirSpaceBtn::display() {
    if (VL_AirspaceCtrl* ctrl = VL_AirspaceCtrl::Instance()) ctrl->showAirSpaceConfigScreen();
}
