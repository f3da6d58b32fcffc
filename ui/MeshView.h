#pragma once

#include <QWidget>
#include <optional>

#include "drawing/outline.h"
#include "drawing/scene.h"
#include "render/paint.h"

// The picture of the pair in mesh: both gears at the working center
// distance, turned together by the pinion's rotation.
class MeshView : public QWidget {
    Q_OBJECT

public:
    explicit MeshView(QWidget* parent = nullptr);

    // The pair to draw, or none.
    void setPair(const std::optional<drawing::PairBlank>& pair);
    // The pinion's rotation in radians; the wheel turns with it.
    void setRotation(double radians);
    void setFraming(render::Framing framing);
    void setVisibility(const render::Visibility& visibility);

    const std::optional<drawing::PairBlank>& pair() const { return pair_; }
    double rotation() const { return rotation_; }
    render::Framing framing() const { return framing_; }
    const render::Visibility& visibility() const { return visibility_; }
    // The scene as it is drawn now; empty without a pair.
    const drawing::Scene& scene() const { return scene_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::optional<drawing::PairBlank> pair_;
    double rotation_ = 0;
    render::Framing framing_ = render::Framing::wholePair;
    render::Visibility visibility_;
    drawing::Scene scene_;
};
