#pragma once

#include <QString>

namespace kv {

// A full messaging address, "user@server/resource", split into its parts.
// Without "@" only the id is set; without "/" the resource is "NA".
class XMPPUser {
public:
    explicit XMPPUser(const QString& id);

    QString getId() const { return id_; }
    QString getName() const { return name_; }
    QString getServer() const { return server_; }
    QString getResource() const { return resource_; }
    // The address up to its first "/".
    QString getIdSansResource() const;

    // The same for any address text: the bare address, up to the first "/".
    static QString bare(const QString& address);

private:
    QString id_;
    QString name_;
    QString server_;
    QString resource_;
};

}  // namespace kv
