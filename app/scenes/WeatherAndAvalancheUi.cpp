/*
 * Creates the weather and avalanche services on one shared object and builds the weather panel and
 * the cross-section view as canvases of their own. The builders store labels, containers and
 * canvases in the services' fields, and the buttons reach a service through its `Instance()` at
 * the moment of the click. Both canvases start inactive, and since the services sit elsewhere,
 * hiding a canvas does not deactivate them. The avalanche part makes no canvas, only the five risk
 * icons that its service and rating blocks share.
 */
#include "app/scenes/WeatherAndAvalancheUi.h"

#include "engine/core/KaltoSingleton.h"
#include "layers/avalanche/VL_AvalancheForecastService.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"
#include "layers/weather/CrossSectionViewCtrl.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <array>
#include <functional>

namespace vallora {
namespace {

// `anchor` is also the pivot, so {1, 1} with offset {-8, -6} ends the label 8 pixels left of and 6
// below its parent's top right corner. The offset comes before the size here, the reverse of
// `uib::text`; both are vectors, so a swap would still compile.
plat::ui::Text* label(plat::SceneObject* parent, const char* name, plat::Vector2 anchor, plat::Vector2 offset,
                      plat::Vector2 size, float fontSize = 14) {
    auto* text = plat::SceneObject::create(name, parent)->addComponent<plat::ui::Text>();
    text->setColor({1, 1, 1, 1});
    text->setFontSize(fontSize);
    text->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    text->setRaycastTarget(false);
    auto& rect = text->rectTransform();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setSize(size);
    rect.setAnchoredPosition(offset);
    return text;
}

// A rectangle inset from its parent's edges by left, top, right and bottom pixels; with a height, a
// strip of that height below the top inset; with a width and a negative right, a strip of that width.
plat::RectTransform* area(plat::SceneObject* parent, const char* name, float left, float top, float right,
                          float bottom, float height = 0, float width = 0) {
    auto* r = plat::SceneObject::create(name, parent)->addComponent<plat::RectTransform>();
    // A height takes precedence over a width, and `bottom` is then not read. Left 70, top 38,
    // right 10 and height 24 in a parent 1000 wide give a size delta of {-80, 24} and a position
    // of {30, -38}: 920 pixels centred on 530, thus from 70 to 990.
    if (height > 0) {
        r->setAnchors({0, 1}, {1, 1});
        r->setPivot({0.5f, 1});
        r->setSizeDelta({-(left + right), height});
        r->setAnchoredPosition({(left - right) / 2, -top});
    } else if (width > 0) {
        // `right` is not read in this case. Left 4, top 122, bottom 56 and width 62 in a parent
        // 600 high give a height of 422 centred 33 below the middle: from 56 to 478 above the
        // bottom, and from 4 to 66 across.
        r->setAnchors({0, 0}, {0, 1});
        r->setPivot({0, 0.5f});
        r->setSizeDelta({width, -(top + bottom)});
        r->setAnchoredPosition({left, (bottom - top) / 2});
    } else {
        r->setAnchors({0, 0}, {1, 1});
        r->setPivot({0.5f, 0.5f});
        // Opposite insets shrink the size by their sum, and the next line moves the centre by half
        // their difference. Insets of 70, 122, 10 and 56 give {-80, -178} and {30, -33}.
        r->setSizeDelta({-(left + right), -(top + bottom)});
        r->setAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
    }
    return r;
}

// A button with a dark face and a caption; returns the caption.
plat::ui::Text* button(plat::SceneObject* parent, const char* name, const char* caption, plat::Vector2 offset,
                       std::function<void()> action, plat::ui::Image** face = nullptr) {
    plat::SceneObject* obj = plat::SceneObject::create(name, parent);
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(plat::Sprite::create(plat::SpriteTexture::solid(4, 4, 30, 34, 40, 220)));
    auto& rect = image->rectTransform();
    // Buttons are placed from the parent's lower left corner, so `offset` is the position of the
    // button's own lower left corner.
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setSize({76, 30});
    rect.setAnchoredPosition(offset);
    // The action is registered untested, so it must not be empty.
    obj->addComponent<plat::ui::Button>()->onClick().addListener(std::move(action));
    if (face) *face = image;
    plat::ui::Text* text = label(obj, "Text", {0.5f, 0.5f}, {0, 0}, {76, 30}, 12);
    text->setText(caption);
    return text;
}

// Calls a member of the scene's service, if it is still there.
template <typename T>
std::function<void()> call(void (T::*member)()) {
    // Holds only the member pointer and looks the service up on each click, so a button can be
    // built without keeping its service alive. `T` is deduced from the pointer, which must be to a
    // member without arguments.
    return [member] {
        if (T* t = T::Instance()) (t->*member)();
    };
}

void buildWeather(plat::SceneObject* root) {
    auto* meteo = placeService<VL_Meteo3D>(*root);
    plat::SceneObject* canvasObj = plat::SceneObject::create(kWeatherPanel);
    canvasObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    plat::SceneObject* panel = plat::SceneObject::create("Panel", canvasObj);
    auto* back = panel->addComponent<plat::ui::Image>();
    back->setSprite(plat::Sprite::create(plat::SpriteTexture::solid(4, 4, 12, 16, 22, 170)));
    auto& rect = back->rectTransform();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setSize({660, 112});
    rect.setAnchoredPosition({12, 34});

    meteo->meteoCanvas = canvasObj;
    meteo->timeLabel = label(panel, "TimeLabel", {0, 1}, {8, -6}, {420, 24}, 16);
    meteo->timeLabel.get()->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    meteo->modelLabel = label(panel, "ModelLabel", {1, 1}, {-8, -6}, {120, 24}, 16);
    const std::array<std::pair<const char*, void (VL_Meteo3D::*)()>, 6> steps{{
        {"-1 day", &VL_Meteo3D::displayPreviousDay},
        {"-1 h", &VL_Meteo3D::displayPreviousHour},
        {"+1 h", &VL_Meteo3D::displayNextHour},
        {"+1 day", &VL_Meteo3D::displayNextDay},
        {"Model", &VL_Meteo3D::switchModelAndRefresh},
        {"Clouds/Wind", &VL_Meteo3D::SwitchMeteoDisplay},
    }};
    // Buttons are 76 wide and set 80 apart. The six steps start at 8 and leave `x` at 488 for
    // Thermals; Refresh follows at 568 and ends at 644, inside the panel's 660.
    float x = 8;
    for (const auto& [caption, member] : steps) {
        button(panel, caption, caption, {x, 40}, call(member));
        x += 80;
    }
    button(panel, "Thermals", "Thermals", {x, 40}, call(&VL_Meteo3D::toggleThermalDisplay));
    plat::ui::Image* refreshFace = nullptr;
    // This member takes an argument, which `call` has no place for, hence the lambda.
    meteo->refreshBtnText = button(
        panel, "Refresh", "Refresh", {x + 80, 40},
        [] {
            if (VL_Meteo3D* m = VL_Meteo3D::Instance()) m->RefreshBoundsAndData(false);
        },
        &refreshFace);
    // `button` fills in `refreshFace` while it runs, so the face can only be stored after that
    // call.
    meteo->refreshBtnImage = refreshFace;
    canvasObj->setActive(false);

    // The cross-section view: a full-screen panel with the day and model on top, then the weather
    // icons, hours and precipitation of each hour, the diagram with the altitude of each row on its
    // left, and the buttons along the bottom.
    auto* cross = placeService<CrossSectionViewCtrl>(*root);
    plat::SceneObject* viewObj = plat::SceneObject::create(kCrossSectionView);
    viewObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    auto* viewBack = area(viewObj, "Background", 0, 0, 0, 0)->sceneObject().addComponent<plat::ui::Image>();
    viewBack->setSprite(plat::Sprite::create(plat::SpriteTexture::solid(4, 4, 14, 18, 26, 235)));
    cross->view = viewObj;
    cross->dateLabel = label(viewObj, "DateLabel", {0.5f, 1}, {0, -8}, {400, 24}, 16);
    cross->modelTxt = label(viewObj, "ModelTxt", {1, 1}, {-10, -8}, {120, 24});
    // The strips follow one another from the top: 38 + 24 = 62, 62 + 20 = 82 and 82 + 36 = 118,
    // with the cells starting at 122. They share the left inset of 70 and the right one of 10 with
    // the cells, so that an hour has the same horizontal position in each.
    cross->weatherCodeContainer = &area(viewObj, "WeatherCodes", 70, 38, 10, 0, 24)->sceneObject();
    cross->hoursContainer = &area(viewObj, "Hours", 70, 62, 10, 0, 20)->sceneObject();
    cross->columnsContainer = &area(viewObj, "Precipitation", 70, 82, 10, 0, 36)->sceneObject();
    cross->container = &area(viewObj, "Cells", 70, 122, 10, 56)->sceneObject();
    // Has the top and bottom insets of the cells, so altitudes and rows share one vertical scale;
    // it ends at 4 + 62 = 66, just short of the cells at 70.
    cross->altitudeLabelContainer = &area(viewObj, "Altitudes", 4, 122, -1, 56, 0, 62)->sceneObject();
    cross->snowfallLabel = label(viewObj, "SnowfallLabel", {1, 0}, {-10, 14}, {300, 24});
    // The bottom buttons reach up to 12 + 30 = 42, which stays under the diagram's bottom inset of
    // 56.
    button(viewObj, "PreviousDay", "<", {12, 12}, call(&CrossSectionViewCtrl::PreviousDay));
    button(viewObj, "NextDay", ">", {92, 12}, call(&CrossSectionViewCtrl::NextDay));
    button(viewObj, "WindTemp", "Wind/Temp", {172, 12}, call(&CrossSectionViewCtrl::toggleWindTemp));
    button(viewObj, "Model", "Model", {252, 12}, call(&CrossSectionViewCtrl::switchModelAndRefresh));
    button(viewObj, "Close", "Close", {332, 12}, call(&CrossSectionViewCtrl::close));
    viewObj->setActive(false);
    // The weather service holds the same view object as the cross-section controller, so either
    // can show or hide it.
    meteo->crossSectionView = viewObj;
}

void buildAvalanche(plat::SceneObject* root) {
    auto* service = placeService<VL_AvalancheForecastService>(*root);
    // The European danger scale's colours, levels 1 to 5.
    constexpr std::array<std::array<std::uint8_t, 3>, 5> kLevelColors{
        {{204, 255, 102}, {255, 255, 0}, {255, 153, 0}, {255, 0, 0}, {128, 0, 0}}};
    std::array<std::shared_ptr<plat::Sprite>, 5> icons;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Index `i` stands for danger level `i + 1`: the first icon is level 1 and is named
        // AvalancheRisk1.
        icons[i] = plat::Sprite::create(
            plat::SpriteTexture::solid(16, 16, kLevelColors[i][0], kLevelColors[i][1], kLevelColors[i][2]));
        icons[i]->name = "AvalancheRisk" + std::to_string(i + 1);
    }
    // The icons are shared pointers, so the service and the three rating blocks below use the same
    // five sprites, and a change to one shows in all of them.
    service->riskSprites = icons;
    auto* view = placeService<VL_AvalancheForecastViewCtrl>(*root);
    for (VL_dangerRatingDisplayCtrl* block :
         {&view->earlierDangerRating, &view->laterDangerRating, &view->all_dayDangerRating})
        block->risksSprites = icons;
}

} // namespace

// The canvases are created without this root as their parent, so hiding or destroying it does not
// reach them.
void buildWeatherAndAvalanche() {
    plat::SceneObject* root = plat::SceneObject::create("MapLayers3D");
    buildWeather(root);
    buildAvalanche(root);
}

} // namespace vallora
