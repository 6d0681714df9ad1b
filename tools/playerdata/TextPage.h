// Picture pages drawn from text when the data is written: a page file gives
// a heading and paragraphs, and the page is rendered with FreeType (DejaVu
// Sans) into a PNG of a fixed size, light text on a dark ground, so that the
// pictures in the data come from text kept beside it.
#pragma once

#include <string>

// The page's width and height in pixels.
const int kTextPageWidth = 1024;
const int kTextPageHeight = 512;

// Renders a page file into PNG bytes. The file's lines: "#" starts a comment
// line; the first other non-empty line is the heading; after it, blank lines
// end paragraphs, a line beginning "- " starts a bullet item, and other lines
// join the paragraph they are in. Paragraphs are wrapped to the page's width.
// False with a message when the face cannot be read, the page has no
// heading, a word is wider than the page or the text does not fit the page's
// height (so no page is ever cut off).
bool RenderTextPage(const std::string& source, std::string& png, std::string& message);
