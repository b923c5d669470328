#pragma once
// What the input code asks of the local player's entity.

class MovementComponent;

/// Whether the local player's entity is locked on; false while there is none.
bool LocalPlayerTargetLocked();
/// The mover of the local player's entity, or none.
MovementComponent* LocalPlayerMovement();
/// The local player's sprint request, as its input does.
void LocalPlayerSprint(bool sprint);
