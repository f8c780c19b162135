// The print job "Adjudicators' access" (job kind `access`): one card per adjudicator of the
// event with his letter and name, the link of his sheets on the event server as text and as a
// QR code (libqrencode), and the short code to type by hand. Cards are cut along their frames,
// eight to a page.
#pragma once

#include "output/print/composer.hpp"

#include <string>
#include <vector>

namespace qz::print {

// The address the cards point to: the running server's, else the one its options give.
// Reads: gui(pref:server:address, pref:server:port)
std::string accessBase(Tcl_Interp* interp);

// A QR code of `text` (error correction M) as rows of modules, true for dark ones; empty when
// the text cannot be encoded.
std::vector<std::vector<bool>> qrModules(const std::string& text);

// Composes the cards. Each adjudicator without a valid token gets one now, written to the
// access file beside the event (<base>.access), so the cards printed are the ones that work.
// An event never saved has no such file: the job prints one line saying to save it first.
// Reads: event(judges, name:<letter>, general:title), gui(v:filename, pref:server:*)
void printAccessCards(Composer& c);

}  // namespace qz::print
