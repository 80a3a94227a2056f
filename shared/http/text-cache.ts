/**
 * Remembers one derived value for the last text it saw. Views of a large answer come and go as
 * the user switches between them; this keeps each derivation at once per answer.
 */
export function cachedPerText<Value>(derive: (text: string) => Value): (text: string) => Value {
  let lastText: string | null = null;
  let lastValue: Value;
  return (text) => {
    if (text !== lastText) {
      lastValue = derive(text);
      lastText = text;
    }
    return lastValue;
  };
}
