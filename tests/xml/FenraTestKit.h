/*
 * Builds version-4 third-edition network XML as text, so a test can alter one part and keep the
 * frame around it. Port elements go into a port list, port lists and configuration text into a
 * device element, and device and cable elements into a whole document in UTF-8. Arguments are
 * pasted in as raw markup without escaping, so a caller can also produce text that the schema
 * refuses. The finished bytes can then go to the validating parser, whose verdict comes back as a
 * string to compare.
 */
#pragma once

// Small version-4 third-edition documents for the tests: the frame of a
// valid file with the parts a row changes given as text.

#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kvtest::fenra {

// A port element; `body` is its content after the optional description (at
// least the required primaryIpConfig).
inline QString port(const QString& element, const QString& name,
    const QString& body = QStringLiteral("<primaryIpConfig/>"),
    const QString& attrs = QStringLiteral("shutdown=\"false\" isisEnabled=\"false\""))
{
    // The multi-argument arg() fills its markers in one pass, so a "%1" inside body or attrs stays
    // as it is; chained single calls would replace it.
    return QStringLiteral("<%1 type=\"%2\" %3>%4</%1>").arg(element, name, attrs, body);
}

// The port list of a model, each port plain unless `bodies` gives its element whole.
inline QString ports(const QString& model, const QMap<QString, QString>& bodies = {}, const QString& tail = {})
{
    QList<std::pair<QString, QString>> list;
    // Both ends count: from 26 to 27 gives F0/26 and F0/27.
    auto range = [&list](const char* element, const char* prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            list.append({QString::fromLatin1(element), QString::fromLatin1(prefix) + QString::number(i)});
    };
    if (model == QLatin1String("host")) {
        range("ethernet", "E0/", 0, 0);
    } else if (model == QLatin1String("router2600")) {
        range("fastEthernet", "F0/", 0, 1);
        range("serial", "S0/", 0, 1);
    } else if (model == QLatin1String("switch1900")) {
        range("ethernet", "E0/", 1, 12);
        range("fastEthernet", "F0/", 26, 27);
    } else if (model == QLatin1String("switch2950")) {
        range("fastEthernet", "F0/", 1, 12);
    } else if (model == QLatin1String("switch3550")) {
        range("fastEthernet", "F0/", 1, 10);
    } else if (model == QLatin1String("switch4000")) {
        range("fastEthernet", "F0/", 1, 16);
    }
    QString out;
    // `bodies` is keyed by port name, such as "F0/1", not by element name. A key that matches no
    // port of the model is ignored, and an unlisted model yields nothing but `tail`.
    for (const auto& [element, name] : list)
        out += bodies.contains(name) ? bodies.value(name) : port(element, name);
    return out + tail;
}

inline QString typeOf(const QString& model)
{
    // A model without an entry gives a null string, which ends up as an empty type attribute.
    static const QMap<QString, QString> types = {
        {QStringLiteral("host"), QStringLiteral("Host")},
        {QStringLiteral("router2600"), QStringLiteral("2600 Router")},
        {QStringLiteral("switch1900"), QStringLiteral("1900 Switch")},
        {QStringLiteral("switch2950"), QStringLiteral("2950 Switch")},
        {QStringLiteral("switch3550"), QStringLiteral("3550 Switch")},
        {QStringLiteral("switch4000"), QStringLiteral("4000 Switch")},
    };
    return types.value(model);
}

// The model picks the tag, the type text, the default ports and whether startup parts are written
// at all.
struct Device {
    QString model;
    QString id = QStringLiteral("A");
    QString running = {};  // the running configuration's content
    QString runningPorts = {};  // the running port list; empty: the model's plain ports
    QString startup = {};
    QString startupPorts = {};
    QString head = {};  // after pingErrors: changed, macAddress
};

inline QString device(const Device& d)
{
    // For other models, such as a host, the startup fields of `d` are ignored.
    const bool startup = d.model == QLatin1String("router2600") || d.model == QLatin1String("switch2950")
        || d.model == QLatin1String("switch3550");
    // An empty port text selects the default list, so a list without ports needs a non-empty
    // filler such as a blank.
    QString out
        = QStringLiteral("<%1 id=\"%2\" type=\"%3\"><dimension height=\"1\" width=\"1\"/><point x=\"10\" y=\"20\"/>"
                         "<pingErrors/>%4<runningConfig>%5</runningConfig><runningInterfaces>%6</runningInterfaces>")
              .arg(d.model, d.id, typeOf(d.model), d.head, d.running,
                  d.runningPorts.isEmpty() ? ports(d.model) : d.runningPorts);
    if (startup)
        out += QStringLiteral("<startupConfig>%1</startupConfig><startupInterfaces>%2</startupInterfaces>")
                   .arg(d.startup, d.startupPorts.isEmpty() ? ports(d.model) : d.startupPorts);
    return out + QStringLiteral("</%1>").arg(d.model);
}

// A cable's element.
inline QString connection(const QString& from, const QString& to, const QString& color = QStringLiteral("green"),
    const QString& clockSide = {})
{
    // "2600 Router A F0/0": type text, id, port.
    auto ref = [](const char* element, const QString& end) {
        // Taken from the end because the type text may hold blanks: F0/0 comes off first, then A,
        // and the rest rejoins as "2600 Router". The id must therefore be a single word.
        QStringList parts = end.split(QLatin1Char(' '));
        const QString name = parts.takeLast();
        const QString id = parts.takeLast();
        return QStringLiteral("<%1 id=\"%2\" type=\"%3\" interface=\"%4\"/>")
            .arg(QString::fromLatin1(element), id, parts.join(QLatin1Char(' ')), name);
    };
    // The test is for null, not empty: an empty but non-null clockSide still writes its element.
    return QStringLiteral("<connection name=\"c\" color=\"%1\">%2%3%4</connection>")
        .arg(color, clockSide.isNull() ? QString() : QStringLiteral("<clockSide>%1</clockSide>").arg(clockSide),
            ref("initiatingDevice", from), ref("destinationDevice", to));
}

// A whole document; `counters` stands between backgroundRGB and devices.
inline QByteArray document(const QString& devices, const QString& connections = {},
    const QString& counters
    = QStringLiteral("<hostCounter>1</hostCounter><router2600Counter>1</router2600Counter>"
                     "<switch1900Counter>1</switch1900Counter><switch2950Counter>1</switch2950Counter>"),
    const QString& schema = QStringLiteral("kovrel4_0_fenra.xsd"))
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<network xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                  "xsi:noNamespaceSchemaLocation=\"%1\" networkName=\"lab\" userId=\"0\">\n"
                                  "<backgroundRGB>-1</backgroundRGB>%2")
                       .arg(schema, counters);
    // A null argument leaves the element out, while an empty non-null one writes it without
    // content. The same holds for connections.
    if (!devices.isNull())
        text += QStringLiteral("<devices>") + devices + QStringLiteral("</devices>");
    if (!connections.isNull())
        text += QStringLiteral("<connections>") + connections + QStringLiteral("</connections>");
    return (text + QStringLiteral("\n</network>\n")).toUtf8();
}

// The failure a validating parse against the third-edition schema gives, or "valid".
inline QString validation(const QByteArray& bytes)
{
    // The parsed result is dropped; just the refusal matters. Other exception types pass through
    // to the test.
    try {
        kv::NetworkDocumentParser::parse(bytes, kv::NetworkDocumentParser::Dialect::Version4Third);
    } catch (const kv::BuildNetworkException& e) {
        return e.getMessage();
    }
    return QStringLiteral("valid");
}

}  // namespace kvtest::fenra
