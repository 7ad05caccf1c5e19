// Freezes the object prototype before any page script runs, so no page script can add to or
// replace what every object inherits. Only part of the bundle when the application asks for it.
// config: {}
function () {
  'use strict';
  Object.freeze(Object.prototype);
}
