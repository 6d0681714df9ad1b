/*
 * Turns untrusted response bodies into an address or a list of categories, keeping no state
 * between calls. Both readers go through Parse, which reports bad input as a discarded value, and
 * check a value's type before reading it, so a malformed body leads to a message rather than an
 * exception. The feed reader stops at its first problem, while the list reader skips the damaged
 * part, notes it in Problems and carries on.
 */
#include "crosspromo/CatalogueFeed.h"

#include <nlohmann/json.hpp>

namespace
{
// The body as JSON; discarded, with why, when it is empty or not JSON.
nlohmann::json Parse(const uint8_t* data, size_t size, std::string& why)
{
    if (data == nullptr || size == 0)
    {
        why = "it is empty";
        // The same discarded value that a failed parse gives, so callers need only one test for
        // both.
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The null argument means no callback, and false turns exceptions off: bad JSON comes back as
    // a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded())
        why = "it is not valid JSON";
    return parsed;
}

// A missing key and a value of another type both give an empty string, so get is reached only for
// a real string.
std::string Text(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A damaged list may skip thousands of parts; the log names the first few
// and counts the rest.
const int kNamedProblems = 5;

// Collects messages for one log line; count includes the problems whose text is not kept.
struct Problems
{
    std::string text;
    int count = 0;

    void Note(const std::string& problem)
    {
        // The count rises before the test, so the fifth problem is still named and the sixth is
        // only counted.
        if (++count > kNamedProblems)
            return;
        if (!text.empty())
            text += "; ";
        text += problem;
    }
    std::string Summary() const
    {
        if (count <= kNamedProblems)
            return text;
        // With eight problems, the five named ones are followed by "; and 3 more".
        return text + "; and " + std::to_string(count - kNamedProblems) + " more";
    }
};
} // namespace

std::string ReadFeedFile(const uint8_t* data, size_t size, const std::string& bundleIdentifier,
                         std::string* r_problem)
{
    std::string why;
    const nlohmann::json root = Parse(data, size, why);
    std::string address;
    // Nothing to do here: Parse has already set why, and the later branches must not run on a
    // discarded value.
    if (root.is_discarded())
        ;
    else if (!root.is_object())
        why = "it is not a JSON object";
    else
    {
        auto found = root.find(bundleIdentifier);
        if (found == root.end())
            why = "it names no product list for " + bundleIdentifier;
        else if (!found->is_string())
            why = "its value for " + bundleIdentifier + " is not a text";
        else
            address = found->get<std::string>();
    }
    // Written on success too, so an empty text replaces whatever the caller's string held before.
    if (r_problem != nullptr)
        *r_problem = why;
    return address;
}

std::vector<ProductCategory> ReadProductList(const uint8_t* data, size_t size, std::string* r_problem)
{
    std::vector<ProductCategory> categories;
    std::string why;
    const nlohmann::json root = Parse(data, size, why);
    if (!root.is_discarded() && !root.is_array())
        why = "it is not a JSON array";
    if (root.is_discarded() || !root.is_array())
    {
        if (r_problem != nullptr)
            *r_problem = why;
        return categories;
    }
    Problems problems;
    size_t categoryNumber = 0;
    for (const nlohmann::json& category : root)
    {
        // Numbers start at 1 and rise before any check, so a message gives the position in the
        // feed even after skipped categories.
        ++categoryNumber;
        const std::string which = "category " + std::to_string(categoryNumber);
        if (!category.is_object())
        {
            problems.Note(which + " is not an object");
            continue;
        }
        ProductCategory read;
        read.title = Text(category, "title");
        auto entries = category.find("entries");
        // Entries of the wrong type are reported, while a missing key is not. In both cases the
        // category is kept, with no products.
        if (entries != category.end() && !entries->is_array())
            problems.Note("the entries of " + which + " are not an array");
        if (entries != category.end() && entries->is_array())
        {
            size_t entryNumber = 0;
            for (const nlohmann::json& entry : *entries)
            {
                ++entryNumber;
                if (!entry.is_object())
                {
                    problems.Note("entry " + std::to_string(entryNumber) + " of " + which + " is not an object");
                    continue;
                }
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
    // Empty when nothing was noted, which tells the caller that everything fitted.
    if (r_problem != nullptr)
        *r_problem = problems.Summary();
    return categories;
}
