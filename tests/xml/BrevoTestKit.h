#pragma once

// Small version-4 first-edition documents for the tests: the third edition's
// frame with the first edition's schema, its ports without isisEnabled, and
// the connector device the first edition alone knows.

#include "FenraTestKit.h"

namespace kvtest::brevo {

using fenra::connection;
using fenra::Device;
using fenra::port;
using fenra::ports;

// The first edition's ports carry no isisEnabled: the third edition's default
// attribute is dropped (a row that wants one writes it with another value).
inline QString firstEdition(const QString& text)
{
    return QString(text).remove(QStringLiteral(" isisEnabled=\"false\""));
}

inline QString deviceOf(const Device& d)
{
    return firstEdition(fenra::device(d));
}

// A connector device; `ports` replaces its two plain ports.
inline QString confluo(const QString& id = QStringLiteral("A"), const QString& ports = {}, const QString& running = {})
{
    return QStringLiteral("<confluo id=\"%1\" type=\"Confluo\"><dimension height=\"1\" width=\"1\"/>"
                          "<point x=\"5\" y=\"6\"/><pingErrors/><runningConfig>%2</runningConfig>"
                          "<runningInterfaces>%3</runningInterfaces></confluo>")
        .arg(id, running,
            ports.isNull() ? QStringLiteral("<fastEthernet type=\"F0/0\" shutdown=\"false\" cdpEnabled=\"true\">"
                                            "<primaryIpConfig/></fastEthernet><serial type=\"S0/0\" "
                                            "shutdown=\"false\" cdpEnabled=\"true\"><primaryIpConfig/></serial>")
                           : ports);
}

inline const QString& counters()
{
    static const QString text
        = QStringLiteral("<hostCounter>1</hostCounter><router2600Counter>1</router2600Counter>"
                         "<switch1900Counter>1</switch1900Counter><switch2950Counter>1</switch2950Counter>");
    return text;
}

inline QByteArray document(const QString& devices, const QString& connections = {},
    const QString& counterText = counters(), const QString& schema = QStringLiteral("brevo4_0.xsd"))
{
    return fenra::document(firstEdition(devices), connections, counterText, schema);
}

// The failure a validating parse against the first-edition schema gives, or "valid".
inline QString validation(const QByteArray& bytes)
{
    try {
        kv::NetworkDocumentParser::parse(bytes, kv::NetworkDocumentParser::Dialect::Version4First);
    } catch (const kv::BuildNetworkException& e) {
        return e.getMessage();
    }
    return QStringLiteral("valid");
}

}  // namespace kvtest::brevo
