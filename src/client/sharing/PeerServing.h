#pragma once

class QString;

namespace kv {

// Makes the program's messaging session the one connector devices ask, and
// lets it answer contacts' requests about the networks open in topology
// windows (read-only copies of peers' networks serve nobody). A contact that
// runs another product gets the product-mismatch warning.
void installPeerServing();
// The modal warning that a contact's program (resource `peerResource`) is
// another product than this one.
void showProductMismatch(const QString& ownResource, const QString& peerResource);
// The same, shown once per contact (account `peerAccount`) and sign-in of the
// multi-user manager: a contact's every further request would stack another warning.
void warnProductMismatch(const QString& ownResource, const QString& peerResource, const QString& peerAccount);
// Signs out at exit, so the messaging thread ends before the program.
void endPeerServing();

}  // namespace kv
