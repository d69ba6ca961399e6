/*
 * Holds the colour and font managers it was given and hands them back through shared pointers, so
 * callers share the driver's own managers.
 */
#include "app/VytConfiguration.h"

VytConfiguration::VytConfiguration(std::shared_ptr<ZRN::ColorManager> colorManager,
                                   std::shared_ptr<ZRN::FontManager> fontManager)
    : m_colorManager(std::move(colorManager)), m_fontManager(std::move(fontManager)) {}

std::shared_ptr<ZRN::ColorManager> VytConfiguration::getColorManager() { return m_colorManager; }

std::shared_ptr<ZRN::FontManager> VytConfiguration::getFontManager() { return m_fontManager; }
