/*
 * Shows the user's profile, lets the names and the picture be changed and uploaded, and deletes
 * the account. Two panels alternate, one for viewing and one for editing, and returning to the
 * first refills labels and input fields. Edits live only in the widgets: a picked picture and
 * typed names count once SAVE reads them from there. The UTF-8 helpers serve the title case of
 * names and work on code points, so that accented, Greek and Cyrillic letters change case as well.
 */
#include "services/VL_UserProfileCtrl.h"

#include "app/VL_LazyLoadedImage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/PhotoGallery.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/AccountAnswer.h"
#include "services/SorvinLoginRequests.h"
#include "services/ValloraUrls.h"

#include <vector>

namespace {

using VL_HTTPRequestUtils::VL_HTTPResponse;

// ---- UTF-8 title case without the C locale: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the length. Zero marks a byte that cannot start a character: a
        // continuation byte (0x80 to 0xBF) or 0xF8 and above.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, before the loop below could read
        // past it.
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
        // C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9, the letter é.
        char32_t cp = len == 1 ? char32_t{c} : static_cast<char32_t>(c & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | static_cast<char32_t>(cc & 0x3F);
        }
        // Only the first byte is given up, so what follows is still read: C3 41 becomes U+FFFD and
        // then A.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The reverse of decodeUtf8, with six bits in each following byte. U+2019 falls in the three-byte
// range and gives E2 80 99.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Pairs of Latin Extended-A: upper case at even (or, in two runs, odd) code points.
bool extAUpperEven(char32_t c) {
    return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
}
// 0x138, 0x149 and 0x178 belong to no neighbouring pair, and each shifts the parity of the pairs
// after it: 0x136/0x137 starts even, 0x139/0x13A odd, 0x14A/0x14B even again.
bool extAUpperOdd(char32_t c) {
    return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
}

bool isUpper(char32_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    // 0xD7 is the multiplication sign, in the middle of the capitals; isLower leaves out the
    // division sign 0xF7 for the same reason.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
    if (extAUpperEven(c)) return c % 2 == 0;
    if (extAUpperOdd(c)) return c % 2 == 1;
    if (c == 0x178) return true;
    // 0x3A2 is unassigned: it is the gap opposite the final sigma 0x3C2, which has no capital of
    // its own.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return true;
    if (c >= 0x400 && c <= 0x42F) return true;
    return false;
}

bool isLower(char32_t c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 0xDF && c <= 0xFF && c != 0xF7) return true;
    if (extAUpperEven(c)) return c % 2 == 1;
    if (extAUpperOdd(c)) return c % 2 == 0;
    if (c >= 0x3B1 && c <= 0x3C9) return true;
    if (c >= 0x430 && c <= 0x45F) return true;
    return false;
}

bool isLetter(char32_t c) {
    // Adds letters without a case pair here, so that they do not split a word. The last test has
    // no upper limit, so it takes in U+FFFD from decodeUtf8 too.
    return isUpper(c) || isLower(c) || c == 0x138 || c == 0x149 || c == 0x17F || (c >= 0x370 && c <= 0x3FF) ||
           (c >= 0x400 && c <= 0x4FF) || c >= 0x4E00;
}

char32_t toUpper(char32_t c) {
    if (!isLower(c)) return c;
    if (c < 0x80) return c - 32;
    if (c == 0xDF) return c; // no single capital
    // The capital lies outside Latin-1; subtracting 32 would give 0xDF, another small letter.
    if (c == 0xFF) return 0x178;
    if (c >= 0xE0 && c <= 0xFE) return c - 32;
    if (extAUpperEven(c) || extAUpperOdd(c)) return c - 1;
    // Final sigma shares its capital with the ordinary one, 0x3A3. It must be handled before the
    // next line, which would give the unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    // This row lies 80 above its capitals, not 32: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

// Undoes toUpper except for final sigma: 0x3A3 becomes 0x3C3, wherever it stands in the word.
char32_t toLower(char32_t c) {
    if (!isUpper(c)) return c;
    if (c < 0x80) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0xC0 && c <= 0xDE) return c + 32;
    if (extAUpperEven(c) || extAUpperOdd(c)) return c + 1;
    if (c >= 0x391 && c <= 0x3A9) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::string text(const plat::Handle<plat::ui::InputField>& field) {
    return field ? field->text() : std::string();
}

void setLabel(const plat::Handle<plat::ui::Text>& label, const std::string& value) {
    if (auto* t = label.get()) t->setText(value);
}

void setField(const plat::Handle<plat::ui::InputField>& field, const std::string& value) {
    if (auto* f = field.get()) f->setText(value);
}

} // namespace

// Handles one word at a time and copies what lies between words unchanged. "jean-pierre" becomes
// "Jean-Pierre", since the hyphen ends a word; "o'neil" becomes "O'neil", since the apostrophe
// does not; "mcDONALD" becomes "Mcdonald".
std::string VL_UserProfileCtrl::toTitleCase(std::string_view input) {
    const std::vector<char32_t> cps = decodeUtf8(input);
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < cps.size();) {
        const bool digit = cps[i] >= '0' && cps[i] <= '9';
        // An apostrophe does not start a word, so a leading one is copied and the letter after it
        // gets the capital.
        if (!isLetter(cps[i]) && !digit) {
            appendUtf8(out, cps[i++]);
            continue;
        }
        // A word: letters and digits, with apostrophes inside it.
        std::size_t end = i;
        while (end < cps.size() && (isLetter(cps[end]) || cps[end] == '\'' || cps[end] == 0x2019 ||
                                    (cps[end] >= '0' && cps[end] <= '9')))
            ++end;
        // Stays true when no character is lower case, and such a word is kept as it is: "USA" does
        // not become "Usa". Digits and apostrophes do not count against it.
        bool allUpper = true;
        for (std::size_t k = i; k < end; ++k)
            if (isLower(cps[k])) allUpper = false;
        for (std::size_t k = i; k < end; ++k)
            appendUtf8(out, allUpper ? cps[k] : k == i ? toUpper(cps[k]) : toLower(cps[k]));
        i = end;
    }
    return out;
}

void VL_UserProfileCtrl::showProfileData() {
    if (auto* p = editProfilePanel.get()) p->setActive(false);
    if (auto* p = profileContentPanel.get()) p->setActive(true);
    displayProfileData();
}

void VL_UserProfileCtrl::displayProfileData() {
    const std::string avatar = ValloraUrls::getProfileImageUrl();
    if (auto* img = profileImage.get()) img->loadImage(avatar, false);
    if (auto* img = profileImage2.get()) img->loadImage(avatar, false);
    const std::string first = SorvinLoginRequests::getUserFirstname();
    const std::string last = SorvinLoginRequests::getUserLastname();
    setLabel(username, toTitleCase(SorvinLoginRequests::getUserUsername()));
    setLabel(firstandlastname, toTitleCase(first + " " + last));
    setField(firstnameInputField, toTitleCase(first));
    setField(LastnameInputField, toTitleCase(last));
}

void VL_UserProfileCtrl::editProfile() {
    if (auto* p = editProfilePanel.get()) p->setActive(true);
    if (auto* p = profileContentPanel.get()) p->setActive(false);
    if (auto* img = profileImage2.get()) img->loadImage(ValloraUrls::getProfileImageUrl(), false);
}

// Sends the picture shown in the edit panel, whether it was loaded from the profile address or
// just picked, together with both names.
void VL_UserProfileCtrl::SAVE() {
    std::vector<std::uint8_t> jpeg;
    if (VL_LazyLoadedImage* img = profileImage2.get(); img && img->shownPicture()) {
        // A failed encoding leaves jpeg empty, so the check below covers it together with a
        // missing picture.
        if (auto encoded = plat::encodeJpeg(*img->shownPicture())) jpeg = std::move(*encoded);
    }
    if (jpeg.empty()) {
        KaltoMessageBoxManager::newOkMessageBoxNoAction(kNoPictureText);
        return;
    }
    const std::string first = text(firstnameInputField), last = text(LastnameInputField);
    // A multipart text part cannot be empty.
    if (first.empty() || last.empty()) return;
    std::vector<VL_HTTPRequestUtils::MultipartFormSection> form;
    form.push_back({"user[firstname]", first, "", ""});
    form.push_back({"user[lastname]", last, "", ""});
    // Built from iterators, so zero bytes inside the JPEG do not end the string.
    form.push_back({"", std::string(jpeg.begin(), jpeg.end()), "user[avatar]", "application/octet-stream"});
    const std::string url = ValloraUrls::getProfileEditUrl();
    plat::Handle<VL_UserProfileCtrl> self(this);
    VL_HttpRequestFactory::sendPostRequest(
        url, "",
        [self](const VL_HTTPResponse& r) {
            if (r.IsSuccess()) {
                if (auto answer = account::parseAnswer(r.DataAsText(), "the profile answer")) {
                    // The names kept are those the answer returns, not those typed.
                    plat::Preferences::setString("firstname", account::fieldText(*answer, "firstname"));
                    plat::Preferences::setString("lastname", account::fieldText(*answer, "lastname"));
                } else {
                    plat::logError(answer.error().message);
                }
            }
            // Also runs after a failed request, so the edit panel closes then too and the typed
            // names are replaced by the known ones.
            if (auto* s = self.get()) s->showProfileData();
        },
        true, kTimeout, SorvinLoginRequests::headersFor(url), std::move(form));
}

void VL_UserProfileCtrl::hide() {
    if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View("");
}

void VL_UserProfileCtrl::PickProfilePick() {
    plat::Handle<VL_UserProfileCtrl> self(this);
    // Shared by both ways below and copied into the permission callback, which may run after this
    // method has returned.
    auto pick = [self] {
        plat::PhotoGallery::pickImage([self](plat::Result<std::vector<std::uint8_t>> picked) {
            if (!picked) {
                plat::logError("Select image from gallery failed with error. Error: " +
                               picked.error().message);
                return;
            }
            auto decoded = plat::decodeImage(*picked);
            if (!decoded || decoded->empty()) {
                plat::logError("Select image from gallery failed with error. Error: " +
                               decoded.error().message);
                return;
            }
            plat::logInfo("Select image from gallery finished successfully.");
            VL_UserProfileCtrl* s = self.get();
            if (!s) return;
            // Both pictures change at once, but nothing is uploaded yet: profileImage2 is the one
            // SAVE encodes.
            if (auto* img = s->profileImage.get()) img->setImage(*decoded);
            if (auto* img = s->profileImage2.get()) img->setImage(*decoded);
        });
    };
    if (plat::PhotoGallery::hasReadPermission()) {
        pick();
        return;
    }
    plat::PhotoGallery::requestReadPermission([pick](plat::PhotoGallery::Permission p) {
        plat::logInfo("Request for gallery access finished.");
        plat::logInfo(std::string("Gallery access status: ") + plat::PhotoGallery::permissionName(p));
        // Runs whatever status was reported; the status itself is only logged.
        pick();
    });
}

void VL_UserProfileCtrl::deleteAccount() {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    // Buttons and actions are matched by position, so the two lists must keep the same order: the
    // first action deletes, the empty one belongs to "Cancel".
    boxes->newMultipleButtonMessageBox(kConfirmDeleteText, {"Delete", "Cancel"},
                                       {[] {
                                            const std::string url = ValloraUrls::getProfileUrl();
                                            VL_HttpRequestFactory::sendDeleteRequest(
                                                url,
                                                [](const VL_HTTPResponse& r) {
                                                    // The notice and the logout wait for a confirmed
                                                    // deletion; after any other answer the user stays
                                                    // logged in.
                                                    if (!r.IsSuccess()) return;
                                                    KaltoMessageBoxManager::newOkMessageBoxNoAction(
                                                        kDeletedText);
                                                    SorvinLoginRequests::logout(false);
                                                },
                                                true, kTimeout, SorvinLoginRequests::headersFor(url));
                                        },
                                        KaltoMessageBox::Action{}});
}
