/*
 * Builds, afresh on each call, the fixed list of Turkish string pairs that the local ad network
 * gets as its own ads.
 */
#include "app/house_ads.h"

namespace velora::app {

std::vector<platform::ads::HouseAd> houseAds() {
    return {
        {"Velora", "Her perşembe 20.00'de Mavikuş TV'de. Fenerin gecesinde ne oldu?"},
        {"Velora Oteli", "Çamtepe'nin üstünde, pirinç çanın gölgesinde: yeni bölüm bu perşembe."},
        {"Akmercan'ı özlediniz mi?", "Ada ile Kaan'ın hikâyesi bütün sezonlarıyla Velora'da."},
    };
}

}  // namespace velora::app
