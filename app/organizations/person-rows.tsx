import type { ReactNode } from "react";
import { WindowedList } from "@/ui/windowed-list";
import { PersonLine } from "./person-line";

/** Every row keeps this height (two lines beside its controls), so only the rows in sight are drawn. */
const PERSON_ROW_PX = 56;
const PERSON_ROWS_SHOWN = 8;

interface Person {
  username: string;
  firstName: string;
  lastName: string;
}

interface PersonRowsProps<T extends Person> {
  label: string;
  people: readonly T[];
  keyOf(person: T): string;
  /** The muted second line. */
  detailOf(person: T): ReactNode;
  /** The row's controls at its right, which take `tabIndex`. */
  controlsOf(person: T, tabIndex: 0 | -1 | undefined): ReactNode;
  /** People whose row has no control, which the keys pass over. */
  passOver?(person: T): boolean;
}

/** A long list of people, one row each, in a scroll box that draws only the rows in sight. */
export function PersonRows<T extends Person>({ label, people, keyOf, detailOf, controlsOf, passOver }: PersonRowsProps<T>) {
  return (
    <WindowedList
      label={label}
      count={people.length}
      itemSize={PERSON_ROW_PX}
      scroll={{ box: PERSON_ROWS_SHOWN }}
      keyboard
      passOver={passOver ? (index) => passOver(people[index]!) : undefined}
      itemKey={(index) => keyOf(people[index]!)}
      renderItem={(index, { tabIndex }) => {
        const person = people[index]!;
        return (
          <div className="flex h-full items-center justify-between gap-2 px-1 text-sm">
            <div className="flex min-w-0 flex-col">
              <PersonLine {...person} />
              <p className="truncate text-xs text-muted-foreground">{detailOf(person)}</p>
            </div>
            {controlsOf(person, tabIndex)}
          </div>
        );
      }}
    />
  );
}
