// The window's model may not use the toolkit.
#include <QWidget>
