/*
 * Builds the About dialog once and refills it on each use. The constructor creates the plain-text
 * labels, the masked PIN field, the picture panel from BuildPicture and the layout. showEvent sets
 * the fixed texts and centres the box each time it opens. Run puts in the installation's texts,
 * blocks in exec() and hands the PIN field's text to the caller. AboutVersionText reduces the
 * application version to the major.minor form shown.
 */
#include "app/window/AboutBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "session/ConnectionMonitor.h"
#include "session/ProgramVersion.h"

namespace {

constexpr int kWidth = 346;
constexpr int kHeight = 267;
// The picture's place; MakeAboutPicture draws it in this size.
constexpr QSize kPictureSize(128, 104);

constexpr char kProductName[] = "BATLINK PC Software";
constexpr char kPinLabel[] = "PIN code";

QLabel* PlainLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text keeps configuration text containing markup characters from being rendered as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

QString AboutVersionText(const QString& applicationVersion) {
  // Examples: "1.43" gives "Version 1.43" and "1.0.2" gives "Version 1.0". For "2", value(1)
  // returns an empty string that fails toInt, giving "Version 2.0". For "x.5" the major part
  // fails, giving "Version 0".
  const QStringList parts = applicationVersion.trimmed().split('.');
  bool majorOk = false;
  const int major = parts.value(0).toInt(&majorOk);
  if (!majorOk || major < 0) return "Version 0";
  bool minorOk = false;
  const int minor = parts.value(1).toInt(&minorOk);
  return QString("Version %1.%2").arg(major).arg(minorOk && minor >= 0 ? minor : 0);
}

// Every label and the field are children of the dialog, so Qt deletes them with it.
TAboutBox::TAboutBox(const std::string& picturePath, QWidget* parent)
    : QDialog(parent),
      version_(PlainLabel("Version", this)),
      qtVersion_(PlainLabel("QtVersion", this)),
      productName_(PlainLabel("ProductName", this)),
      firmware_(PlainLabel("Firmware", this)),
      userNumber_(PlainLabel("USN", this)),
      aboutLines_{PlainLabel("AboutLine1", this), PlainLabel("AboutLine2", this),
                  PlainLabel("AboutLine3", this)},
      pinLabel_(PlainLabel("PINLABEL", this)),
      pin_(new QLineEdit(this)) {
  setObjectName("AboutBox");
  setFixedSize(kWidth, kHeight);
  setModal(true);

  QFont heading = productName_->font();
  heading.setBold(true);
  // The product name is bold and a tenth larger than the default font.
  heading.setPointSizeF(heading.pointSizeF() * 1.1);
  productName_->setFont(heading);
  firmware_->setWordWrap(true);

  pin_->setObjectName("PIN");
  pin_->setEchoMode(QLineEdit::Password);
  pin_->setStyleSheet("lineedit-password-character: 42");  // '*', whatever the style
  pin_->setFixedWidth(120);
  pinLabel_->setBuddy(pin_);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  // Only OK accepts; Escape rejects. Run returns the PIN text either way.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  titles->addWidget(productName_);
  titles->addWidget(version_);
  titles->addWidget(qtVersion_);
  titles->addWidget(firmware_);
  titles->addStretch();

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  top->addWidget(BuildPicture(picturePath), 0, Qt::AlignTop);
  top->addLayout(titles, 1);

  auto* rule = new QFrame(this);
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);

  auto* contact = new QVBoxLayout;
  contact->setSpacing(2);
  contact->addWidget(userNumber_);
  for (QLabel* line : aboutLines_) contact->addWidget(line);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(pinLabel_);
  bottom->addWidget(pin_);
  bottom->addStretch();
  bottom->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addLayout(top);
  layout->addWidget(rule);
  layout->addLayout(contact);
  layout->addStretch();
  layout->addLayout(bottom);
}

QWidget* TAboutBox::BuildPicture(const std::string& picturePath) {
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* image = new QLabel(panel);
  image->setObjectName("picture");
  image->setFixedSize(kPictureSize);
  image->setAlignment(Qt::AlignCenter);

  QImageReader reader(QString::fromStdString(picturePath), "jpeg");
  const QImage picture = reader.read();
  // A picture that cannot be read leaves the label empty.
  if (!picture.isNull()) {
    image->setPixmap(QPixmap::fromImage(
        picture.size() == kPictureSize
            ? picture
            : picture.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }

  auto* layout = new QVBoxLayout(panel);
  // Margins equal to the frame width keep the picture inside the sunken border.
  const int frame = panel->frameWidth();
  layout->setContentsMargins(frame, frame, frame, frame);
  layout->addWidget(image);
  return panel;
}

std::string TAboutBox::Run(const TConfigValues& values) {
  userNumber_->setText(QString::fromStdString("User number: " + values.userNumber));
  aboutLines_[0]->setText(QString::fromStdString(values.aboutLine1));
  aboutLines_[1]->setText(QString::fromStdString(values.aboutLine2));
  aboutLines_[2]->setText(QString::fromStdString(values.aboutLine3));
  exec();
  // exec() blocks until the box closes. The field is never cleared, so the next Run opens with the
  // last PIN, selected by showEvent.
  return pin_->text().toStdString();
}

void TAboutBox::showEvent(QShowEvent* event) {
  // These texts are set on every showing, not only once.
  setWindowTitle("About");
  version_->setText(AboutVersionText(QCoreApplication::applicationVersion()));
  qtVersion_->setText(QString::fromStdString("with " + QtVersionText()));
  productName_->setText(kProductName);
  // The firmware constants are in hundredths: a value of 123 would print as "v1.23".
  firmware_->setText(QString::asprintf("for chargers with firmware from v%4.2f to v%4.2f",
                                       kOldestFirmware / 100.0, kNewestFirmware / 100.0));
  pinLabel_->setText(kPinLabel);
  // The box is centred before the base showEvent, so it appears already in place.
  CentreOnScreen();
  QDialog::showEvent(event);
  // Focus and selection come after the base showEvent, so typing replaces any PIN left from an
  // earlier opening.
  pin_->setFocus(Qt::OtherFocusReason);
  pin_->selectAll();
}

void TAboutBox::CentreOnScreen() {
  // The parent's screen comes first, so the box opens on the main window's display. If no screen
  // is found, the position stays as it is.
  const QScreen* display = parentWidget() ? parentWidget()->screen() : screen();
  if (!display) return;
  QRect frame = frameGeometry();
  frame.moveCenter(display->availableGeometry().center());
  move(frame.topLeft());
}
