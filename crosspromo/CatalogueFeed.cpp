#include "crosspromo/CatalogueFeed.h"

#include <nlohmann/json.hpp>

namespace
{
nlohmann::json Parse(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(data, data + size, nullptr, false);
}

std::string Text(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}
} // namespace

std::string ReadFeedFile(const uint8_t* data, size_t size, const std::string& bundleIdentifier)
{
    const nlohmann::json root = Parse(data, size);
    if (root.is_discarded() || !root.is_object())
        return std::string();
    return Text(root, bundleIdentifier.c_str());
}

std::vector<ProductCategory> ReadProductList(const uint8_t* data, size_t size)
{
    std::vector<ProductCategory> categories;
    const nlohmann::json root = Parse(data, size);
    if (root.is_discarded() || !root.is_array())
        return categories;
    for (const nlohmann::json& category : root)
    {
        if (!category.is_object())
            continue;
        ProductCategory read;
        read.title = Text(category, "title");
        auto entries = category.find("entries");
        if (entries != category.end() && entries->is_array())
        {
            for (const nlohmann::json& entry : *entries)
            {
                if (!entry.is_object())
                    continue;
                ProductData product;
                product.entryTitle = Text(entry, "title");
                product.entryDescription = Text(entry, "description");
                product.entryAnalyticTag = Text(entry, "analytics_tag");
                product.entryIconURL = Text(entry, "icon_url");
                product.entryURL = Text(entry, "url");
                read.entries.push_back(std::move(product));
            }
        }
        categories.push_back(std::move(read));
    }
    return categories;
}
