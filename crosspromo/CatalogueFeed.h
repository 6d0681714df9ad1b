// Readers of the maker's catalogue: the feed file, which maps bundle
// identifiers to product-list addresses, and the product list, an array of
// categories of products. Both take the response body as it arrived: what
// does not fit the format contributes nothing, and r_problem (when given)
// says what did not fit, for the log; empty when everything fitted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ProductData
{
    std::string entryTitle;
    std::string entryDescription;
    std::string entryAnalyticTag;
    std::string entryIconURL;
    std::string entryURL;
    // The downloaded icon's file in the icon cache; empty until loaded.
    std::string entryIcon;
};

struct ProductCategory
{
    std::string title;
    std::vector<ProductData> entries;
};

// The product-list address stored under bundleIdentifier, or empty when the
// body is not a JSON object or holds no text under that key.
std::string ReadFeedFile(const uint8_t* data, size_t size, const std::string& bundleIdentifier,
                         std::string* r_problem = nullptr);

// The categories in feed order. A body that is not a JSON array gives none;
// a category or an entry that is not an object is skipped; a key that is
// missing, or not a text, gives an empty value (not a problem: the format
// allows it). r_problem names every part skipped, "; " between them.
std::vector<ProductCategory> ReadProductList(const uint8_t* data, size_t size, std::string* r_problem = nullptr);
