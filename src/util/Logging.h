#pragma once

#include <QString>

#include <log4cxx/logger.h>

#include <string>

namespace kv::logging {

// Resource path of the built-in log4j-format configuration.
inline constexpr const char* kConfigResource = ":/log4j.properties";

// Configures log4cxx from the built-in properties (or `propertiesText` when
// given). Log files go to log/ under the current working directory, which is
// created first. Returns false when the configuration could not be applied.
// SIGXFSZ is ignored from here on, so a log past a file-size limit costs
// lines, never the program.
bool configure(const QString& propertiesText = QString());

// The logger of one class, named after it.
log4cxx::LoggerPtr getLogger(const char* name);

// The two named loggers of the configuration.
log4cxx::LoggerPtr commandLogger();
log4cxx::LoggerPtr packetLogger();

// The text with every control, format (direction, zero-width) and
// non-character code point, and every line or paragraph separator, written as
// "<U+XXXX>", so a log line shows what was typed and cannot rearrange or hide
// itself or the lines around it.
QString visible(const QString& s);

inline std::string text(const QString& s) { return s.toStdString(); }
inline const std::string& text(const std::string& s) { return s; }
inline std::string text(const char* s) { return s ? std::string(s) : std::string("null"); }

}  // namespace kv::logging

// Logging macros that accept QString, std::string or C strings.
#define KV_LOG_DEBUG(logger, msg) LOG4CXX_DEBUG(logger, ::kv::logging::text(msg))
#define KV_LOG_INFO(logger, msg) LOG4CXX_INFO(logger, ::kv::logging::text(msg))
#define KV_LOG_WARN(logger, msg) LOG4CXX_WARN(logger, ::kv::logging::text(msg))
#define KV_LOG_ERROR(logger, msg) LOG4CXX_ERROR(logger, ::kv::logging::text(msg))
#define KV_LOG_FATAL(logger, msg) LOG4CXX_FATAL(logger, ::kv::logging::text(msg))
