// A hall object with no game of its own: the base's arrival sound and its
// entry and exit flags are all it does.
public class PlainHallObject : HallObjectBase
{
}
