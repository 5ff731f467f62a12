/*
 * Four tool buttons move the linked dataset to its first, prior, next or last record, and are
 * enabled from where the dataset stands. The buttons are made in kButtons order under its names
 * and later found again by those names through findChild, so ButtonOf, SetVisibleButtons and
 * UpdateButtons rely on TNavigateBtn values matching kButtons indexes. Activation, dataset and
 * editing events from the link call UpdateButtons; a click runs BtnClick inside Guarded.
 */
#include "platform/ui/DBNavigator.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/Guard.h"

namespace {

// name becomes the button's object name, by which ButtonOf finds it; hint becomes its tooltip.
struct ButtonLook {
  const char* name;
  const char* hint;
};
// In the order of TNavigateBtn; tests find the buttons by these names.
constexpr std::array<ButtonLook, 4> kButtons{{
    {"First", "First record"},
    {"Prior", "Prior record"},
    {"Next", "Next record"},
    {"Last", "Last record"},
}};

// The style's picture for a button, with its off look drawn in the style's
// greyed text colour, as the arrows of off buttons are: the style's own faded
// picture stays nearly as dark as the live one, so an off button would look live.
QIcon PictureWithGreyedLook(const QToolButton& button, QStyle::StandardPixmap picture) {
  // The icon's sizes are walked one by one, and each gets its own disabled pixmap.
  QIcon icon = button.style()->standardIcon(picture);
  const QColor greyed = button.palette().color(QPalette::Disabled, QPalette::ButtonText);
  for (const QSize& size : icon.availableSizes()) {
    QPixmap off = icon.pixmap(size);
    QPainter painter(&off);
    // SourceIn keeps each pixel's alpha and replaces its colour, so the picture keeps its shape
    // and takes on the greyed colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(off.rect(), greyed);
    painter.end();
    icon.addPixmap(off, QIcon::Disabled);
  }
  return icon;
}

QToolButton* ButtonOf(const TControl& control, TNavigateBtn button) {
  // The button's enum value indexes kButtons to get the object name to search for.
  return control.Native().Widget()->findChild<QToolButton*>(kButtons[button].name);
}

}  // namespace

class TDBNavigator::Link final : public TDataLink {
 public:
  explicit Link(TDBNavigator& navigator) : navigator_(navigator) {}

 protected:
  void ActiveChanged() override { navigator_.UpdateButtons(); }
  void DataSetChanged() override { navigator_.UpdateButtons(); }
  void EditingChanged() override { navigator_.UpdateButtons(); }

 private:
  TDBNavigator& navigator_;
};

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner), link_(std::make_unique<Link>(*this)) {
  auto* panel = new QWidget;
  panel->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
    const auto which = static_cast<TNavigateBtn>(i);
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(kButtons[i].name));
    button->setToolTip(QString::fromLatin1(kButtons[i].hint));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // First and Last get style pictures with a greyed off look; Prior and Next use arrow types,
    // which the style greys itself.
    switch (which) {
      case nbFirst:
        button->setIcon(PictureWithGreyedLook(*button, QStyle::SP_MediaSkipBackward));
        break;
      case nbPrior:
        button->setArrowType(Qt::LeftArrow);
        break;
      case nbNext:
        button->setArrowType(Qt::RightArrow);
        break;
      case nbLast:
        button->setIcon(PictureWithGreyedLook(*button, QStyle::SP_MediaSkipForward));
        break;
    }
    layout->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, &Native(),
                     [this, which] { Guarded(this, [&] { BtnClick(which); }); });
  }
  Native().Attach(panel);
  Native().SetClickOnMouse(false);
  SetBounds(0, 0, 100, 25);
  // With no data source yet, this turns every button off.
  UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

TDataSource* TDBNavigator::DataSource() const {
  return link_->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons) {
  visible_buttons_ = buttons;
  for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
    const auto which = static_cast<TNavigateBtn>(i);
    // Every button is shown or hidden by membership in the set, so buttons left out of it are
    // hidden.
    ButtonOf(*this, which)->setVisible(buttons.Contains(which));
  }
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  // A click with no active dataset does nothing.
  if (!link_->Active()) return;
  TDataSet* dataset = link_->DataSet();
  switch (button) {
    case nbFirst:
      dataset->First();
      break;
    case nbPrior:
      dataset->Prior();
      break;
    case nbNext:
      dataset->Next();
      break;
    case nbLast:
      dataset->Last();
      break;
  }
}

void TDBNavigator::UpdateButtons() {
  bool backward = false;
  bool forward = false;
  if (link_->Active() && !link_->DataSet()->IsEmpty()) {
    TDataSet* dataset = link_->DataSet();
    // Bof and Eof only hold after a move tried to pass an end; the record
    // number tells a dataset that numbers its records where it stands.
    const int number = dataset->RecNo();
    // Example: at record number 1 the backward buttons go off before any move has set Bof; a
    // dataset that does not number its records depends on Bof alone.
    backward = !dataset->Bof() && number != 1;
    // A positive record number equal to RecordCount means the last record, so the forward buttons
    // go off there.
    forward = !dataset->Eof() && !(number > 0 && number == dataset->RecordCount());
  }
  ButtonOf(*this, nbFirst)->setEnabled(backward);
  ButtonOf(*this, nbPrior)->setEnabled(backward);
  ButtonOf(*this, nbNext)->setEnabled(forward);
  ButtonOf(*this, nbLast)->setEnabled(forward);
}
