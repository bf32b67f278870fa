// Window plug-in: elements marked with the drag-region attribute move the
// window when pressed (and toggle maximise on a double press), like a title
// bar. Controls inside a region keep working; the attribute's value says how
// far down a region reaches:
//   "deep"        the element and everything in it
//   "" or "true"  the element itself only
//   "false"       nothing here (and it stops the search)
//   other values  undecided: the search goes on outwards
//
// Runs wrapped in its own function. Filled in when the scripts are rendered:
// drag_region_attribute and the bridge's property names.
const dragAttribute = __orvix_drag_region_attribute__;
const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
const clickableRoles =
    ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

function isClickable(element) {
  const editable = element.getAttribute('contenteditable');
  const tabindex = element.getAttribute('tabindex');
  return (
      clickableTags.includes(element.tagName.toUpperCase()) ||
      (editable !== null && editable !== 'false') || (tabindex !== null && tabindex !== '-1') ||
      clickableRoles.includes(element.getAttribute('role')));
}

// Walks from the pressed element outwards; the nearest element that has an
// opinion decides.
function startsDrag(event) {
  const path = event.composedPath();
  for (const element of path) {
    if (!(element instanceof HTMLElement)) {
      continue;
    }
    const value = element.getAttribute(dragAttribute);
    if (value === null) {
      if (isClickable(element)) {
        return false;
      }
      continue;
    }
    if (value === 'false') {
      return false;
    }
    if (value === 'deep') {
      return true;
    }
    if (value === '' || value === 'true') {
      return element === path[0];
    }
  }
  return false;
}

document.addEventListener('mousedown', function(event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !startsDrag(event)) {
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  const command = event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging';
  window[__orvix_bridge_object__].invoke('plugin:window|' + command);
});
