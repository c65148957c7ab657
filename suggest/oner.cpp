#include "suggest/oner.h"

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/widgets.h"
#include "protocol/endpoints.h"
#include "protocol/signature.h"
#include "protocol/url_builder.h"

namespace velora::suggest {

oner::oner(protocol::ServerSettings server)
    : secretKey(std::move(server.secretKey)),
      onerURL(protocol::suggestionPrefix(server.baseUrl)),
      kontrolURL(protocol::fetchPrefix(server.baseUrl)),
      goturURL(protocol::votePrefix(server.baseUrl)) {}

std::string oner::Md5Sum(std::string_view strToEncrypt) const {
    return protocol::md5Signature(strToEncrypt);
}

void oner::sorugonder() {
    // Exact comparison: a question of blanks is a question.
    if (!soru->text().empty() && !dogru->text().empty()) {
        PostSoru(soru->text(), dogru->text(), y1->text(), y2->text(), y3->text());
        return;
    }
    durum->setText(std::string(kFillInMessage));
}

void oner::PostSoru(std::string soruText, std::string dogruText, std::string y1Text,
                    std::string y2Text, std::string y3Text) {
    // The texts move into the coroutine's own parameters, so they outlive this call and stay the
    // same during the wait.
    object().run(sending(std::move(soruText), std::move(dogruText), std::move(y1Text),
                         std::move(y2Text), std::move(y3Text)));
}

platform::Sequence oner::sending(std::string soruText, std::string dogruText, std::string y1Text,
                                 std::string y2Text, std::string y3Text) {
    // The status keeps its colour here, so a retry after a failure shows red.
    durum->setText("Gönderiliyor...");
    // Off before the wait, or a second press would start another request while this one is in
    // flight.
    gonder->setInteractable(false);
    // Only the correct answer is signed, as typed.
    const std::string hash = Md5Sum(dogruText + secretKey);
    const std::string url = protocol::UrlBuilder(onerURL)
                                .text(protocol::kSoruKey, soruText)
                                .text(protocol::kDogruKey, dogruText)
                                .text(protocol::kY1Key, y1Text)
                                .text(protocol::kY2Key, y2Text)
                                .text(protocol::kY3Key, y3Text)
                                .word(protocol::kHashKey, hash)
                                .url();
    // The reply body carries nothing the form uses.
    const platform::HttpOutcome outcome = co_await engine().http().get(url);
    // Only the error text decides: a reply that arrives without one counts as sent, whatever its
    // body says.
    if (outcome.error.empty()) {
        durum->setText("Sorunuz Gönderildi!");
        durum->setColor(platform::kGreen);
        // One suggestion per visit.
        gonder->setInteractable(false);
    } else {
        durum->setText("İnternet Bağlantınızı Kontrol Edin!");
        durum->setColor(platform::kRed);
        gonder->setInteractable(true);
    }
}

}  // namespace velora::suggest
