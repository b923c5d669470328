/*
 * Passes the configured address to the engine when the registered operation is invoked.
 */
#include "game/app/components/open_url.hpp"

#include "engine/host/open_url.hpp"
#include "engine/scene/operations.hpp"

void OpenUrl::OpenUrld() { engine::OpenUrl(url); }

TARNMAIN_COMPONENT(OpenUrl);
TARNMAIN_OPERATION(OpenUrl, OpenUrld);
