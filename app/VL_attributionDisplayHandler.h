#pragma once
// The map's two text labels: the current imagery layer's attribution, and the tile download
// counters ("Loading ... running / waiting").
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class RequestProcessor;
namespace plat::ui {
class Text;
}

class VL_attributionDisplayHandler : public plat::Component {
public:
    plat::Handle<plat::ui::Text> attributionLabel;
    plat::Handle<plat::ui::Text> loadinglabel;

protected:
    void update() override;

private:
    plat::Handle<RequestProcessor> requests_; // found once, not created
};
