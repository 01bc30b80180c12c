#pragma once
// Holds the material the forest billboards are drawn with. The first instance serves; a later one
// destroys its own object. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>

namespace plat {
class Material;
}

class KaltoTreeMaterial : public plat::Component {
public:
    std::shared_ptr<plat::Material> treeMaterial;

    static KaltoTreeMaterial* Instance() { return instance_.get(); }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool duplicate_ = false;
    static inline plat::Handle<KaltoTreeMaterial> instance_;
};
