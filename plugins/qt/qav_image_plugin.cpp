// The plugin's factory: QImageReader asks it whether it reads a device or a format name.

#include <QImageIOPlugin>

#include "plugins/qt/qav_image_handler.h"

class QavImagePlugin final : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "qav.json")

 public:
  // The name "qav" is claimed without looking at content. Any other name is declined, and with no
  // name a device is claimed only when it is open, readable and its signature passes CanRead.
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    if (format == "qav")
      return CanRead;
    if (!format.isEmpty() || device == nullptr || !device->isOpen())
      return {};
    return device->isReadable() && QavImageHandler::CanRead(device) ? CanRead : Capabilities{};
  }

  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new QavImageHandler;
    handler->setDevice(device);
    // The handler learns whether it was chosen by name, which loosens its own content test.
    handler->SetNamedQav(format == "qav");
    handler->setFormat("qav");
    return handler;
  }
};

#include "qav_image_plugin.moc"
